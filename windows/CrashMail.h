#pragma once

#include <cstddef>

#include "runtime/core/String.h"

// The crash report as a new mail message: a mailto: link with the subject and body
// percent-encoded, which the desktop's mail handler opens.
namespace CrashMail {

// Letters and digits stay, a space is "%20", and every other character becomes one "%XX" per
// byte of its UTF-8 form, so any text survives the trip to the mail program.
rt::String URLEncode(const rt::String& s);

// The reverse: "+" is a space and "%XX" one byte ("%" followed by fewer hex digits takes what
// there is). The bytes are read as UTF-8.
rt::String URLDecode(const rt::String& s);

// The longest link handed to the mail program. Links far longer than this are refused by mail
// programs or by the system's limit on one argument.
inline constexpr std::size_t kMaxURLLength = 64 * 1024;

// "mailto:" + address + "?subject=...&body=...". The body is the description, a separator and
// the report, or the report alone when the description is empty. A body too long for one link
// is cut at a character boundary and ends with a note saying so.
rt::String MailURL(const rt::String& address, const rt::String& description,
                   const rt::String& report);

}  // namespace CrashMail
