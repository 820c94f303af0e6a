// Prints what a window shows of itself on the X display: its geometry, its
// title (_NET_WM_NAME, in hex) and a hash of its pixels, on one line, so that
// two starts of the program can be compared.
//
//   window_snapshot WINDOW_ID

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>

int main(int argc, char *argv[])
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: window_snapshot WINDOW_ID\n");
        return 2;
    }
    Display *display = XOpenDisplay(nullptr);
    if (!display) {
        std::fprintf(stderr, "window_snapshot: cannot open the X display\n");
        return 1;
    }
    const Window window = std::strtoul(argv[1], nullptr, 0);

    XWindowAttributes attributes{};
    XGetWindowAttributes(display, window, &attributes);
    Window child = 0;
    int x = 0;
    int y = 0;
    XTranslateCoordinates(display, window, attributes.root, 0, 0, &x, &y, &child);
    std::printf("%dx%d+%d+%d", attributes.width, attributes.height, x, y);

    Atom type = None;
    int format = 0;
    unsigned long count = 0;
    unsigned long left = 0;
    unsigned char *title = nullptr;
    XGetWindowProperty(display, window, XInternAtom(display, "_NET_WM_NAME", False), 0, 1024, False,
                       AnyPropertyType, &type, &format, &count, &left, &title);
    std::printf(" title=");
    for (unsigned long i = 0; title && i < count; ++i)
        std::printf("%02x", title[i]);
    if (title)
        XFree(title);

    XImage *image = XGetImage(display, window, 0, 0, unsigned(attributes.width), unsigned(attributes.height),
                              AllPlanes, ZPixmap);
    if (!image) {
        std::fprintf(stderr, "\nwindow_snapshot: cannot read the window's pixels\n");
        return 1;
    }
    // FNV-1a over the pixel values, row by row, leaving out the padding.
    std::uint64_t hash = 14695981039346656037ull;
    for (int row = 0; row < image->height; ++row) {
        for (int column = 0; column < image->width; ++column) {
            const unsigned long pixel = XGetPixel(image, column, row);
            for (int byte = 0; byte < 4; ++byte) {
                hash ^= (pixel >> (8 * byte)) & 0xffu;
                hash *= 1099511628211ull;
            }
        }
    }
    std::printf(" pixels=%016llx\n", static_cast<unsigned long long>(hash));
    XDestroyImage(image);
    XCloseDisplay(display);
    return 0;
}
