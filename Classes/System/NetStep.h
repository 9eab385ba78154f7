#pragma once

// One request step of a step machine, written once for the scene base, the screens and the
// popups: it sends only when nothing is in flight, polls only a request it really sent, and
// never reads a dropped request as a result.
//
//   NetStep m_Fetch;
//   switch (m_Fetch.step([] { return NetCom::getInstance()->getGiftList(); })) {
//   case NetOutcome::Waiting: return;
//   case NetOutcome::Ok: ...; break;
//   case NetOutcome::Failed: errorConnecting(); m_SeqStep = -1; break;
//   }
//
// Timing: the frame the step first runs with the client idle sends; each later frame polls, and
// the first frame that finds the request done gives its outcome. When another request was in
// flight, the step waits for it and one frame more, so that whoever sent that request reads its
// answer before this step sends again. A send the client refuses while idle (no log-in token, a
// guard) fails at once; a step with nothing to send is Ok at once.

#include <functional>

enum class NetOutcome { Waiting, Ok, Failed };
enum class NetSend { Sent, NotSent, Nothing };

class NetStep {
public:
    NetOutcome step(const std::function<NetSend()>& send);
    // For a request operation of the API client (true when it sent).
    NetOutcome step(const std::function<bool()>& send);

    // Whether a sent request waits for its answer.
    bool isSent() const { return m_Sent; }
    // Forget a request in flight (its answer is then nobody's).
    void reset();

private:
    bool m_Sent = false;
    bool m_WaitedForOther = false;
};
