#pragma once

#include <jni.h>

#include <atomic>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

class JniJavaBridge;

namespace engine {
class Director;
class FileUtils;
class JsonLinesAnalytics;
class RecordingAudioEngine;
class SqliteKeyValueStore;
class SystemClock;
} // namespace engine

// The module's host inside the app's Java VM: owns the platform services (asset lookup in the
// asset folder, the SQLite profile, a recording audio engine, analytics kept in memory, the JNI
// bridge, the system clock) and the director, the way the headless host does for tests.
//
// There is one per process. JNI_OnLoad makes it (keeping the VM and the bridge); the renderer's
// first initialisation starts it on the renderer thread (services and director); it is never
// destroyed, because the app's Java side may call in from any thread until the process ends.
//
// Threads: the director, the audio engine and the analytics belong to the renderer thread. The
// profile is safe from any thread. Callbacks from other threads that arrive before the game has
// launched (a purchase the store delivers at start-up) are held and run right after the launch,
// so nothing is credited before the first-run profile exists and nothing is lost.
class JvmHost {
public:
    static constexpr const char* kActivityClass = "com/quendral/root/root";

    // Makes the process's host on the loading thread (JNI_OnLoad); later calls return the same one.
    static JvmHost& load(JavaVM* vm);
    // The host made by load, or null when no VM has loaded the library.
    static JvmHost* get();

    JavaVM* javaVM() const { return vm; }
    JniJavaBridge& bridge() { return *javaBridge; }

    // Where the asset tree and the profile file are. Accepted until start; afterwards the profile
    // is open and the call is refused (false, with a log line), as is a path holding U+0000.
    bool setPaths(const std::string& assetFolder, const std::string& profileFile);

    // Opens the services and makes the director, on the renderer thread. True on the first call;
    // false (changing nothing) on every later one. Without setPaths the assets are looked up in the
    // working directory and the profile lives in memory only, which is logged.
    bool start();
    bool isStarted() const { return started.load(std::memory_order_acquire); }

    // The game has launched (renderer thread): runs the callbacks held back, in arrival order.
    void markLaunched();
    // Runs `work` at once when the game has launched, else right after the launch. Any thread.
    // Callbacks never run at the same time as each other: two purchases completed on two threads
    // each read and write the totals whole, so neither credit is lost.
    void afterLaunch(std::function<void()> work);

    // Renderer thread only; null before start.
    engine::Director* director() { return directorPtr.get(); }
    engine::RecordingAudioEngine* audio() { return audioEngine.get(); }
    engine::JsonLinesAnalytics* analytics() { return analyticsLog.get(); }
    // Any thread; null before start.
    engine::SqliteKeyValueStore* profile() { return isStarted() ? store.get() : nullptr; }
    std::string profilePath() const;

    // The last log lines (at most kLogLinesKept), oldest first, for diagnostics. Any thread.
    static constexpr size_t kLogLinesKept = 4000;
    std::vector<std::string> recentLog() const;
    bool logContains(const std::string& text) const;

private:
    explicit JvmHost(JavaVM* javaVm);
    void keepLogLine(const std::string& line);

    JavaVM* vm;                                          // the app's VM
    std::unique_ptr<JniJavaBridge> javaBridge;           // made on the loading thread
    mutable std::mutex pathsMutex;                       // guards the two paths
    std::string assetDir;                                // the asset tree, "" until given
    std::string profileFilePath;                         // the profile file, "" until given
    std::unique_ptr<engine::FileUtils> files;
    std::unique_ptr<engine::SqliteKeyValueStore> store;
    std::unique_ptr<engine::RecordingAudioEngine> audioEngine;
    std::unique_ptr<engine::JsonLinesAnalytics> analyticsLog;
    std::unique_ptr<engine::SystemClock> clock;
    std::unique_ptr<engine::Director> directorPtr;
    std::atomic<bool> started{false};                    // services open; set last, read from any thread
    std::mutex launchMutex;                              // guards launched and heldBack
    bool launched = false;                               // the game's launch has run
    std::vector<std::function<void()>> heldBack;         // callbacks waiting for the launch
    std::mutex callbackMutex;                            // one callback at a time
    mutable std::mutex logMutex;                         // guards logLines
    std::deque<std::string> logLines;                    // the most recent log lines
};
