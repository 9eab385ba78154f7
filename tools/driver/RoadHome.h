#pragma once

// The home's leg of road 5 as a finger plays it, from the idle home and back to it: the gift box
// with its first present received, then the rental heroes with one offer rented: the first of a
// kind the player holds none of, else the first.
//
// Each step fails through the driver's sink when the screen does not get where a finger expects
// it within its frame cap.

namespace driver {

class ScreenDriver;

class RoadHome {
public:
    static constexpr int kScreenFrames = 900;

    explicit RoadHome(ScreenDriver& driver) : m_Driver(driver) {}

    bool playGiftsAndRentals();

    int getGiftsReceived() const { return m_GiftsReceived; }
    bool getRented() const { return m_Rented; }

private:
    bool gifts();
    bool rentals();
    // A side-menu button, then the sequence's step.
    bool openSide(int button, int sequence, int step);
    // The list window's back button, then the idle home.
    bool backHome(int window);
    // The message box's button, then the message gone.
    bool answerMessage();
    void settle();

    ScreenDriver& m_Driver;
    int m_GiftsReceived = 0;
    bool m_Rented = false;
};

} // namespace driver
