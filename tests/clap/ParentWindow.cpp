#include "ParentWindow.h"

#include <X11/Xlib.h>

namespace claptest
{
namespace
{

// Bare Xvfb has no window manager; errors about what it lacks must not end the test.
int tolerateXErrors (Display*, XErrorEvent*)
{
    return 0;
}

} // namespace

ParentWindow::ParentWindow (int width, int height)
{
    XSetErrorHandler (tolerateXErrors);
    auto* x = XOpenDisplay (nullptr);
    if (x == nullptr)
        return;

    display = x;
    window = XCreateSimpleWindow (x, DefaultRootWindow (x), 0, 0, (unsigned) width, (unsigned) height, 0, 0, 0);
    XMapWindow (x, window);
    XFlush (x);
}

ParentWindow::~ParentWindow()
{
    auto* x = static_cast<Display*> (display);
    if (x == nullptr)
        return;
    XDestroyWindow (x, window);
    XCloseDisplay (x);
}

} // namespace claptest
