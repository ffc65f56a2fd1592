// A window manager of the tests' own, for what openbox cannot be made to do: it answers
// the question of the frame it will draw around a window (_NET_REQUEST_FRAME_EXTENTS) as
// the test says, and tells on its standard output each question it gets.
//
//   frame_answer_wm [--frame L,R,T,B] [--answer now|late|never] [--late-ms N] [--unlisted]
//
// --frame    the frame it reports (_NET_FRAME_EXTENTS) as each window is mapped and as
//            its answer, in device pixels; any 32-bit values, a negative one included
//            (default 0,0,0,0: it draws none)
// --answer   answers each question at once (default), after --late-ms (default 600), or
//            never
// --unlisted does not list the question among what it supports (_NET_SUPPORTED)
//
// It maps windows where they ask to be and as large as they ask, draws nothing and
// gives a mapped window the keyboard. Prints "ready" once it manages the screen, then
// "asked WINDOW" for each question and "answered WINDOW" for each answer (decimal ids).
#include <xcb/xcb.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include <poll.h>

namespace {

using Clock = std::chrono::steady_clock;

xcb_connection_t* c = nullptr;
xcb_window_t root = 0;

xcb_atom_t atom(const char* name)
{
    xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, uint16_t(std::strlen(name)), name),
                                                           nullptr);
    const xcb_atom_t value = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
    std::free(reply);
    return value;
}

void setCardinals(xcb_window_t window, xcb_atom_t property, const std::vector<uint32_t>& values)
{
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, window, property, XCB_ATOM_CARDINAL, 32, uint32_t(values.size()),
                        values.data());
}

bool parseFrame(const char* text, uint32_t frame[4])
{
    long values[4];
    if (std::sscanf(text, "%ld,%ld,%ld,%ld", &values[0], &values[1], &values[2], &values[3]) != 4)
        return false;
    for (int i = 0; i < 4; ++i)
        frame[i] = uint32_t(int32_t(values[i]));
    return true;
}

void say(const char* what, xcb_window_t window)
{
    std::printf("%s %u\n", what, unsigned(window));
    std::fflush(stdout);
}

} // namespace

int main(int argc, char* argv[])
{
    uint32_t frame[4] = {0, 0, 0, 0};
    enum { Now, Late, Never } answer = Now;
    int lateMs = 600;
    bool listed = true;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        const bool hasValue = i + 1 < argc;
        if (arg == "--frame" && hasValue && parseFrame(argv[i + 1], frame)) {
            ++i;
        } else if (arg == "--answer" && hasValue) {
            const std::string how = argv[++i];
            answer = how == "late" ? Late : how == "never" ? Never : Now;
        } else if (arg == "--late-ms" && hasValue) {
            lateMs = std::atoi(argv[++i]);
        } else if (arg == "--unlisted") {
            listed = false;
        } else {
            std::fprintf(stderr, "usage: %s [--frame L,R,T,B] [--answer now|late|never] [--late-ms N] [--unlisted]\n",
                         argv[0]);
            return 2;
        }
    }

    c = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(c)) {
        std::fprintf(stderr, "frame_answer_wm: cannot connect to the X server\n");
        return 1;
    }
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
    root = screen->root;
    // Only one client may redirect the root's children: the window manager.
    const uint32_t rootMask = XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
    xcb_generic_error_t* error =
        xcb_request_check(c, xcb_change_window_attributes_checked(c, root, XCB_CW_EVENT_MASK, &rootMask));
    if (error) {
        std::free(error);
        std::fprintf(stderr, "frame_answer_wm: another window manager runs\n");
        return 1;
    }

    const xcb_atom_t supportedAtom = atom("_NET_SUPPORTED");
    const xcb_atom_t checkAtom = atom("_NET_SUPPORTING_WM_CHECK");
    const xcb_atom_t extentsAtom = atom("_NET_FRAME_EXTENTS");
    const xcb_atom_t requestAtom = atom("_NET_REQUEST_FRAME_EXTENTS");
    const xcb_atom_t workAreaAtom = atom("_NET_WORKAREA");
    const xcb_atom_t clientListAtom = atom("_NET_CLIENT_LIST");
    const xcb_atom_t nameAtom = atom("_NET_WM_NAME");
    const xcb_atom_t utf8Atom = atom("UTF8_STRING");

    const xcb_window_t check = xcb_generate_id(c);
    xcb_create_window(c, XCB_COPY_FROM_PARENT, check, root, -1, -1, 1, 1, 0, XCB_WINDOW_CLASS_INPUT_ONLY,
                      XCB_COPY_FROM_PARENT, 0, nullptr);
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, check, checkAtom, XCB_ATOM_WINDOW, 32, 1, &check);
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, check, nameAtom, utf8Atom, 8, 15, "frame_answer_wm");
    std::vector<xcb_atom_t> supported = {supportedAtom, checkAtom, extentsAtom, workAreaAtom, clientListAtom};
    if (listed)
        supported.push_back(requestAtom);
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, root, supportedAtom, XCB_ATOM_ATOM, 32, uint32_t(supported.size()),
                        supported.data());
    setCardinals(root, workAreaAtom, {0, 0, screen->width_in_pixels, screen->height_in_pixels});
    std::vector<xcb_window_t> clients;
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, root, clientListAtom, XCB_ATOM_WINDOW, 32, 0, nullptr);
    // Said last: a client that sees the check window finds the rest in place.
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, root, checkAtom, XCB_ATOM_WINDOW, 32, 1, &check);
    xcb_flush(c);
    std::printf("ready\n");
    std::fflush(stdout);

    const std::vector<uint32_t> extents(frame, frame + 4);
    auto publishClients = [&] {
        xcb_change_property(c, XCB_PROP_MODE_REPLACE, root, clientListAtom, XCB_ATOM_WINDOW, 32,
                            uint32_t(clients.size()), clients.data());
    };
    // Answers not yet given, with when they are due.
    std::vector<std::pair<xcb_window_t, Clock::time_point>> due;
    auto answerNow = [&](xcb_window_t window) {
        setCardinals(window, extentsAtom, extents);
        say("answered", window);
    };

    const int fd = xcb_get_file_descriptor(c);
    for (;;) {
        while (xcb_generic_event_t* event = xcb_poll_for_event(c)) {
            switch (event->response_type & 0x7f) {
            case XCB_MAP_REQUEST: {
                const xcb_window_t window = reinterpret_cast<xcb_map_request_event_t*>(event)->window;
                setCardinals(window, extentsAtom, extents);
                xcb_map_window(c, window);
                xcb_set_input_focus(c, XCB_INPUT_FOCUS_POINTER_ROOT, window, XCB_CURRENT_TIME);
                if (std::find(clients.begin(), clients.end(), window) == clients.end()) {
                    clients.push_back(window);
                    publishClients();
                }
                break;
            }
            case XCB_CONFIGURE_REQUEST: {
                const auto* request = reinterpret_cast<xcb_configure_request_event_t*>(event);
                // Granted as asked, in the order the request lists its values.
                std::vector<uint32_t> values;
                const uint16_t mask = request->value_mask;
                if (mask & XCB_CONFIG_WINDOW_X)
                    values.push_back(uint32_t(request->x));
                if (mask & XCB_CONFIG_WINDOW_Y)
                    values.push_back(uint32_t(request->y));
                if (mask & XCB_CONFIG_WINDOW_WIDTH)
                    values.push_back(request->width);
                if (mask & XCB_CONFIG_WINDOW_HEIGHT)
                    values.push_back(request->height);
                if (mask & XCB_CONFIG_WINDOW_BORDER_WIDTH)
                    values.push_back(request->border_width);
                if (mask & XCB_CONFIG_WINDOW_SIBLING)
                    values.push_back(request->sibling);
                if (mask & XCB_CONFIG_WINDOW_STACK_MODE)
                    values.push_back(request->stack_mode);
                xcb_configure_window(c, request->window, mask, values.data());
                break;
            }
            case XCB_UNMAP_NOTIFY:
            case XCB_DESTROY_NOTIFY: {
                const xcb_window_t window = (event->response_type & 0x7f) == XCB_UNMAP_NOTIFY
                                                ? reinterpret_cast<xcb_unmap_notify_event_t*>(event)->window
                                                : reinterpret_cast<xcb_destroy_notify_event_t*>(event)->window;
                const auto at = std::find(clients.begin(), clients.end(), window);
                if (at != clients.end()) {
                    clients.erase(at);
                    publishClients();
                }
                due.erase(std::remove_if(due.begin(), due.end(),
                                         [&](const auto& d) {
                                             return d.first == window
                                                    && (event->response_type & 0x7f) == XCB_DESTROY_NOTIFY;
                                         }),
                          due.end());
                break;
            }
            case XCB_CLIENT_MESSAGE: {
                const auto* message = reinterpret_cast<xcb_client_message_event_t*>(event);
                if (message->type != requestAtom)
                    break;
                say("asked", message->window);
                if (answer == Now)
                    answerNow(message->window);
                else if (answer == Late)
                    due.emplace_back(message->window, Clock::now() + std::chrono::milliseconds(lateMs));
                break;
            }
            default:
                break;
            }
            std::free(event);
        }
        const Clock::time_point now = Clock::now();
        for (auto it = due.begin(); it != due.end();) {
            if (it->second <= now) {
                answerNow(it->first);
                it = due.erase(it);
            } else {
                ++it;
            }
        }
        xcb_flush(c);
        if (xcb_connection_has_error(c))
            return 0;
        int timeout = -1;
        for (const auto& d : due) {
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(d.second - now).count();
            timeout = timeout < 0 ? int(std::max<long long>(0, left)) : std::min(timeout, int(std::max<long long>(0, left)));
        }
        pollfd wait{fd, POLLIN, 0};
        poll(&wait, 1, timeout);
    }
}
