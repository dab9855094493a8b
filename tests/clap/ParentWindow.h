#pragma once

// A plain X11 top-level window for an editor to be embedded in, as a host's plug-in window is.
namespace claptest
{

class ParentWindow
{
public:
    ParentWindow (int width, int height); // a tolerant X error handler is installed first
    ~ParentWindow();

    bool isOpen() const { return window != 0; }
    unsigned long id() const { return window; }

    ParentWindow (const ParentWindow&) = delete;
    ParentWindow& operator= (const ParentWindow&) = delete;

private:
    void* display = nullptr;
    unsigned long window = 0;
};

} // namespace claptest
