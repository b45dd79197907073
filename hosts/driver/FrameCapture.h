#pragma once

#include <memory>
#include <string>

namespace engine {
class Director;
class DrawList;
} // namespace engine

// Pictures of the frames a director draws, for a program that shows the game without a window
// (`morvek demo` keeps the moments a player would remember). The drawing itself is the desktop
// host's: its renderer library (morvek_frame_capture, built when SDL2 is found) defines `open`,
// and a program that links it is compiled with MORVEK_FRAME_CAPTURE; without it there is no
// capture and `open` must not be called.
class FrameCapture {
public:
    virtual ~FrameCapture() = default;

    // A capture drawing the director's frames (its pictures and fonts) at its view's frame size, or
    // null (with the reason in `whyNot`) when it cannot be made. The director must outlive it.
    static std::unique_ptr<FrameCapture> open(engine::Director& director, std::string& whyNot);

    // Draws a frame of the director's (its draw list, or a copy kept from an earlier frame) on
    // black and writes it as a PNG file; false (logged) when it cannot. A kept copy may name nodes
    // that are gone since, so the drawing goes by the list's vertices, pictures and text alone.
    virtual bool write(const engine::DrawList& frame, const std::string& pngPath) = 0;
};
