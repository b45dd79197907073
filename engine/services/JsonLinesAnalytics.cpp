/*
 * Records analytics sessions and events in memory and, given a path, as lines of JSON in a file.
 * The logging calls take the mutex, build a Record and hand it to append(), which writes the line
 * from toJsonLine() and then stores the record in the history. A session is a running flag plus a
 * number that keeps its value after the session ends. The first file error turns file output off
 * for the rest of the object's life, while the history goes on growing.
 */
#include "engine/services/JsonLinesAnalytics.h"

#include "engine/base/Log.h"
#include "engine/services/ModifiedUtf8.h"

#include <cstdint>

namespace engine {

namespace {

void appendJsonString(std::string& out, const std::string& text) {
    static const char hexDigits[] = "0123456789abcdef";
    out.push_back('"');
    for (char c : toValidUtf8(text)) {
        const auto byte = static_cast<unsigned char>(c);
        switch (c) {
        case '"':
            out += "\\\"";
            break;
        case '\\':
            out += "\\\\";
            break;
        case '\n':
            out += "\\n";
            break;
        case '\r':
            out += "\\r";
            break;
        case '\t':
            out += "\\t";
            break;
        default:
            if (byte < 0x20) {
                out += "\\u00";
                out.push_back(hexDigits[byte >> 4]);
                out.push_back(hexDigits[byte & 0xF]);
            } else {
                out.push_back(c);
            }
        }
    }
    out.push_back('"');
}

const char* kindName(JsonLinesAnalytics::RecordKind kind) {
    switch (kind) {
    case JsonLinesAnalytics::RecordKind::SessionStart:
        return "sessionStart";
    case JsonLinesAnalytics::RecordKind::SessionEnd:
        return "sessionEnd";
    case JsonLinesAnalytics::RecordKind::Event:
        return "event";
    }
    return "";
}

// Gives text such as "a=1, b=2" for the debug log, in key order because the map is sorted. Nothing
// is escaped here.
std::string describeParams(const std::map<std::string, std::string>& params) {
    std::string text;
    for (const auto& [key, value] : params) {
        text += (text.empty() ? "" : ", ") + key + "=" + value;
    }
    return text;
}

} // namespace

JsonLinesAnalytics::JsonLinesAnalytics() = default;

JsonLinesAnalytics::JsonLinesAnalytics(std::string filePath) : path(std::move(filePath)) {}

JsonLinesAnalytics::~JsonLinesAnalytics() = default;

void JsonLinesAnalytics::startSession(const std::string& appKey) {
    std::lock_guard<std::mutex> lock(mutex);
    // A session still running is closed first, under its old number, so a second start in a row
    // records the end of session 1 and then the start of session 2.
    if (sessionActive) {
        append({RecordKind::SessionEnd, "", {}, sessionNumber});
    }
    sessionActive = true;
    ++sessionNumber;
    append({RecordKind::SessionStart, "", {{"appKeyFingerprint", fingerprint(appKey)}}, sessionNumber});
}

void JsonLinesAnalytics::endSession() {
    std::lock_guard<std::mutex> lock(mutex);
    if (!sessionActive) {
        log("Analytics: endSession without a running session ignored");
        return;
    }
    sessionActive = false;
    append({RecordKind::SessionEnd, "", {}, sessionNumber});
}

void JsonLinesAnalytics::setDebugLogEnabled(bool enabled) {
    std::lock_guard<std::mutex> lock(mutex);
    debugLog = enabled;
}

void JsonLinesAnalytics::logEvent(const std::string& name, const std::map<std::string, std::string>& params) {
    std::lock_guard<std::mutex> lock(mutex);
    if (debugLog) {
        log("Analytics: event %s {%s}", name.c_str(), describeParams(params).c_str());
    }
    // The number of the last session survives its end, so the flag must be tested for a late event
    // to carry 0.
    append({RecordKind::Event, name, params, sessionActive ? sessionNumber : 0});
}

std::vector<JsonLinesAnalytics::Record> JsonLinesAnalytics::records() const {
    std::lock_guard<std::mutex> lock(mutex);
    // Returns a copy made under the lock, so the caller can walk it while other threads go on
    // logging.
    return history;
}

bool JsonLinesAnalytics::isSessionActive() const {
    std::lock_guard<std::mutex> lock(mutex);
    return sessionActive;
}

bool JsonLinesAnalytics::isDebugLogEnabled() const {
    std::lock_guard<std::mutex> lock(mutex);
    return debugLog;
}

std::string JsonLinesAnalytics::fingerprint(const std::string& appKey) {
    // 64-bit FNV-1a over a fixed prefix and the key, folded to 32 bits: enough to tell keys
    // apart in a log, far too little to recover a 20-character key from.
    uint64_t hash = 0xcbf29ce484222325ull;
    // The cast keeps bytes above 0x7F from being sign-extended into the upper bits, and the
    // unsigned multiplication is meant to wrap. The hash is captured by reference, so the two
    // calls below give the same result as one call on the joined text.
    const auto mix = [&hash](const std::string& text) {
        for (char c : text) {
            hash ^= static_cast<unsigned char>(c);
            hash *= 0x100000001b3ull;
        }
    };
    mix("morvek-analytics-key:");
    mix(appKey);
    const auto folded = static_cast<uint32_t>(hash ^ (hash >> 32));
    // Eight digits and the terminator; the padding in the format keeps leading zeros, so the
    // length is constant.
    char text[9];
    std::snprintf(text, sizeof text, "%08x", folded);
    return text;
}

std::string JsonLinesAnalytics::toJsonLine(const Record& record) {
    std::string line = "{\"kind\":";
    appendJsonString(line, kindName(record.kind));
    line += ",\"session\":" + std::to_string(record.session);
    switch (record.kind) {
    case RecordKind::SessionStart: {
        const auto found = record.params.find("appKeyFingerprint");
        line += ",\"appKeyFingerprint\":";
        appendJsonString(line, found != record.params.end() ? found->second : "");
        break;
    }
    case RecordKind::SessionEnd:
        break;
    case RecordKind::Event: {
        line += ",\"event\":";
        appendJsonString(line, record.name);
        line += ",\"params\":{";
        bool first = true;
        // The map is sorted, so equal parameters give the same line whatever order they were added
        // in.
        for (const auto& [key, value] : record.params) {
            if (!first) {
                line += ",";
            }
            first = false;
            appendJsonString(line, key);
            line += ":";
            appendJsonString(line, value);
        }
        line += "}";
        break;
    }
    }
    line += "}";
    return line;
}

// The caller must hold the mutex. The line is built before the record is moved into the history,
// and a file error does not keep the record out of it.
void JsonLinesAnalytics::append(Record record) {
    if (!path.empty() && !fileFailed) {
        if (!file) {
            // Append mode keeps lines from earlier runs, and binary mode keeps the line feed from
            // being translated on Windows.
            file.reset(std::fopen(path.c_str(), "ab"));
        }
        const std::string line = toJsonLine(record) + "\n";
        // Flushing after each record hands it to the system at once, so it does not wait in the
        // buffer if the process dies.
        if (!file || std::fwrite(line.data(), 1, line.size(), file.get()) != line.size() ||
            std::fflush(file.get()) != 0) {
            logWarning("Analytics: cannot write %s; events are kept in memory only", path.c_str());
            fileFailed = true;
            file.reset();
        }
    }
    history.push_back(std::move(record));
}

} // namespace engine
