#pragma once

namespace engine {

class ScrollView;

// Told by a scroll view whenever its content moves (a drag, the glide after it, the settle back
// after a bounce, or a programmatic offset) and whenever its zoom changes. Not retained by the
// scroll view: the usual delegate is the screen that owns it.
class ScrollViewDelegate {
public:
    virtual ~ScrollViewDelegate() = default;
    virtual void scrollViewDidScroll(ScrollView*) {}
    virtual void scrollViewDidZoom(ScrollView*) {}
};

} // namespace engine
