#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace velmora::platform {

// One value of an os-release file ("KEY=value", the value bare or in single or double quotes, with
// backslash escapes inside double quotes); empty when the key is missing.
std::string osReleaseValue(std::string_view osRelease, std::string_view key);

// What the feedback mail's subject says the program runs on: "Linux" and the distribution with its
// version ("Linux Debian GNU/Linux 12 (bookworm)"), from the os-release text; "Linux" alone when
// it names none.
std::string systemText(std::string_view osRelease);

// "Velmora <version> (<build>) on <system>".
std::string feedbackSubject(std::string_view shortVersion, std::string_view build, std::string_view system);

// The mail address that opens a message to `contact` with the subject, the subject escaped as an
// address's query; the plain "mailto:" address of the contact when the contact is not a plain
// mail address that a query may follow.
std::string feedbackMailAddress(std::string_view contact, std::string_view subject);

// The system's os-release text (/etc/os-release, else /usr/lib/os-release); empty when neither reads.
std::string readOsRelease();

// Opens an address with the program the desktop has for its scheme; answers whether one opened it.
using AddressOpener = std::function<bool(const std::string& address)>;
AddressOpener desktopAddressOpener();

// Opens a feedback mail to the contact with the user's mail program; when none opens it the line
// "send feedback: no app opens mailto addresses" is logged, and the user sees nothing.
void sendFeedbackMail(std::string_view contact, std::string_view shortVersion, std::string_view build,
                      std::string_view osRelease, const AddressOpener& open);

}  // namespace velmora::platform
