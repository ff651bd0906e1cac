/*
 * Connects clipboard and screenshot requests to the system and the window's canvas, writing
 * failures and the path of each saved screenshot to the log.
 */
#include "platform/Desktop.h"

#include <sys/stat.h>

#include "platform/System.h"
#include "platform/Window.h"

namespace platform {

void DesktopClipboard::setText(const std::string& text) {
    std::string error;
    if (!setClipboardText(text, &error)) log_.write("clipboard: " + error);
}

bool DesktopCapture::taken(const std::string& fileName) const {
    struct stat st {};
    // The name is appended as it is, so folder_ must end in a separator. lstat() looks at a link
    // itself, so a dangling one counts as taken.
    return !folder_.empty() && ::lstat((folder_ + fileName).c_str(), &st) == 0;
}

bool DesktopCapture::capture(const std::string& fileName) {
    if (folder_.empty()) return false;
    const std::string path = folder_ + fileName;
    if (!window_.canvas().capture(path)) {
        log_.write("screenshot: " + window_.canvas().lastError());
        return false;
    }
    log_.write("screenshot: " + path);
    return true;
}

}  // namespace platform
