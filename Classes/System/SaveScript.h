#pragma once

// The save sequences as a table: each save kind is a list of request entries run in order by a
// runner that knows no node. The scene base steps the runner once a frame; every request goes
// through NetStep. An entry is evaluated when it is reached (how many requests, what they carry),
// because earlier answers change the player state later entries read. Each script ends with the
// local save (saveDoIfFlag); a kind without requests, or without a script at all (10, 16, 17,
// 18), ends in its first frame as a plain local save.

#include "System/HbdSceneBaseTypes.h"
#include "System/NetStep.h"

#include <vector>

// The save kind a dirty screen of this type and mode runs; none for a type that never saves.
ESaveKind saveKindFor(int saveType, int saveMode);

struct SaveRequest {
    const char* name;       // for the log
    void (*before)();       // runs once when the entry is reached (may be null)
    int (*count)();         // requests the entry sends (null: one)
    NetSend (*send)(int i); // the i-th request
    void (*after)();        // runs once after its last request succeeded (may be null)
};

// The entries of a kind, in order; empty for a kind without requests or without a script.
const std::vector<SaveRequest>& saveScript(ESaveKind kind);
// Whether the kind has a script of its own (false for 10, 16, 17 and 18).
bool hasSaveScript(ESaveKind kind);

enum class SaveProgress { Running, Done, Failed };

class SaveScriptRunner {
public:
    void begin(ESaveKind kind);
    // One frame: polls the request in flight, or sends the next one, or ends the script (the
    // local save). Failed stays failed.
    SaveProgress step();
    // Polls a request in flight without sending anything new: Running while it waits, Done once
    // nothing is outstanding.
    SaveProgress settle();

    ESaveKind getKind() const { return m_Kind; }
    int getIndex() const { return m_Index; } // the entry within the script
    int getRequestIndex() const { return m_Request; }
    bool isAwaitingAnswer() const { return m_Step.isSent(); }

private:
    SaveProgress poll();

    ESaveKind m_Kind = SaveKindNone;
    int m_Index = 0;
    int m_Request = 0; // within the entry
    int m_Count = -1;  // requests of the entry, -1 until it is reached
    bool m_Failed = false;
    NetStep m_Step;
};
