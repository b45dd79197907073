#pragma once

#include "engine/render/DrawCommand.h"
#include "hosts/desktop/PixelImage.h"

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

// Decodes pictures on threads of its own while frames go on, so a screen's pictures are ready
// before it draws them. A request names a texture id, the file it stands for and the work that
// decodes it (safe to run on any thread); the caller collects the results on its own thread
// (where it may upload them to a renderer). A result the caller needs at once is waited for, or
// decoded on the caller's thread when no worker has started it yet.
class PictureLoader {
public:
    // A decoded picture, premultiplied; empty when it did not decode.
    struct Picture {
        PixelImage image;
    };
    struct Result {
        engine::TextureId id = 0;
        std::string path; // the file, to tell a result for an id that has since been reused
        Picture picture;
    };
    using Decode = std::function<Picture()>;

    explicit PictureLoader(int threads);
    // Stops the threads (a decode under way is finished first).
    ~PictureLoader();
    PictureLoader(const PictureLoader&) = delete;
    PictureLoader& operator=(const PictureLoader&) = delete;

    // Decodes the file for the id, after the requests before it.
    void request(engine::TextureId id, const std::string& path, Decode decode);
    // Whether a request for the id is waiting or being decoded.
    bool isLoading(engine::TextureId id) const;
    // The results finished since the last call, in the order they finished.
    std::vector<Result> takeFinished();
    // The result for the id: decoded here when it is still waiting, waited for when a worker has
    // it. False when there is no request for the id.
    bool take(engine::TextureId id, Result& out);

private:
    struct Request {
        engine::TextureId id;
        std::string path;
        Decode decode;
    };
    void serve();

    std::vector<std::thread> threads; // the workers
    mutable std::mutex mutex;         // guards everything below
    std::condition_variable wanted;   // a request came, or the workers are to stop
    std::condition_variable done;     // a worker finished a request
    std::deque<Request> waiting;      // not started, oldest first
    std::vector<Request> decoding;    // started by a worker
    std::vector<Result> finished;     // not collected yet
    bool stopping = false;
};
