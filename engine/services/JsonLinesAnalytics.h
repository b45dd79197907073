#pragma once

#include "engine/services/Analytics.h"

#include <cstdio>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace engine {

// Analytics for the headless and desktop hosts: keeps every record in memory and, when given a
// file, appends each as one JSON object per line, e.g.
//   {"kind":"sessionStart","session":1,"appKeyFingerprint":"3f9a0c1e"}
//   {"kind":"event","session":1,"event":"HELP_ANALYTICS","params":{"HELP":"HELP_START"}}
//   {"kind":"sessionEnd","session":1}
// Sessions are numbered from 1; an event outside any session carries session 0. The application
// key itself is never stored or written, only a short one-way fingerprint of it. Texts that are
// not valid UTF-8 are written with U+FFFD in place of the bad bytes so every line stays valid JSON.
// A file that cannot be written is logged once and the records are still kept in memory.
class JsonLinesAnalytics : public Analytics {
public:
    enum class RecordKind { SessionStart, SessionEnd, Event };

    struct Record {
        RecordKind kind;
        std::string name;                          // the event name; "" for session records
        std::map<std::string, std::string> params; // event parameters; the key fingerprint for a start
        int session;                               // the session it belongs to, 0 for none
    };

    // Memory only.
    JsonLinesAnalytics();
    // Appends to the file as well (created when missing).
    explicit JsonLinesAnalytics(std::string filePath);
    ~JsonLinesAnalytics() override;

    void startSession(const std::string& appKey) override;
    void endSession() override;
    void setDebugLogEnabled(bool enabled) override;
    void logEvent(const std::string& name, const std::map<std::string, std::string>& params) override;

    std::vector<Record> records() const;
    bool isSessionActive() const;
    bool isDebugLogEnabled() const;

    // Eight hex digits derived from the key; the key cannot be read back from them.
    static std::string fingerprint(const std::string& appKey);
    // The record as the JSON line written to the file (without the line feed).
    static std::string toJsonLine(const Record& record);

private:
    struct FileCloser {
        void operator()(std::FILE* file) const { std::fclose(file); }
    };

    void append(Record record);

    mutable std::mutex mutex;                    // guards every member below
    std::string path;                            // the JSON-lines file, "" for memory only
    std::unique_ptr<std::FILE, FileCloser> file; // opened on the first record
    bool fileFailed = false;                     // the file could not be opened or written
    std::vector<Record> history;                 // every record, in order
    int sessionNumber = 0;                       // number of the latest session started
    bool sessionActive = false;                  // a session is running
    bool debugLog = false;                       // events are echoed to the engine log
};

} // namespace engine
