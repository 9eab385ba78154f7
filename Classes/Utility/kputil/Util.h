#pragma once

// Small services shared by the whole game: text formatting and number parsing, server date-time
// texts, remaining-time texts, folders, replace-all, rolling ids and unpacking of downloaded
// resource packages.

#include <ctime>
#include <string>

class Util {
public:
    static Util* getInstance();
    static void deleteInstance();

    // The formatted text (printf rules); empty when formatting fails.
    std::string sprintfString(const char* format, ...) __attribute__((format(printf, 2, 3)));
    std::string IntToString(int value);

    // The integer at the start of the text, read as a stream extraction does: leading blanks,
    // an optional sign, digits up to the first other character. 0 when no number starts the
    // text (or for null); a number beyond the int range gives INT_MAX or INT_MIN.
    // Server answers carry their numbers as JSON strings and are read through this.
    int StringToInt(const std::string& text);
    int StringToInt(const char* text);

    // Calendar record from a server date-time text "YYYY/MM/DD hh:mm:ss" read at fixed
    // positions (separators are not looked at): year - 1900, month - 1, the other fields as
    // written, everything else 0. Missing positions of a short text stay 0.
    struct tm getTimeFmt(const std::string& text);
    // The date-time text as seconds since the epoch, read as local time (daylight saving
    // resolved by the time zone rules). An empty text gives 0.
    time_t getLocalTimeSec(const std::string& text);
    // Seconds since the epoch as a local date-time text (strftime format).
    std::string getLocalTimeText(time_t seconds, const char* format = "%Y/%m/%d %H:%M:%S");

    // "hh:mm:ss" of to - from (hours may take more digits); "00:00:00" when not positive.
    std::string diffTimeFmt(long from, long to);

    // Makes the folder and any missing parents (mode 0755). True when the folder exists afterwards.
    bool createDirectory(const std::string& path);

    // Every occurrence of the pattern replaced; searching resumes after each inserted
    // replacement, so a replacement holding the pattern is safe. An empty pattern changes nothing.
    std::string changeCode(const std::string& text, const std::string& pattern, const std::string& replacement);

    int getUniqueNumToPlus();  // 1, 2, ..., 999, 1, ...
    int getUniqueNumToMinus(); // -1, -2, ..., -999, -1, ...

    // Unpacks folder + "/" + zipName into folder. True only when every entry was unpacked whole;
    // an entry naming a path outside the folder fails the whole package (see ZipUnpacker).
    bool unzip(const std::string& folder, const std::string& zipName);

private:
    Util() = default;
    int m_UniquePlus = 0;
    int m_UniqueMinus = 0;
};
