// The fingerprint's byte form: the compact one-line JSON text that the
// fingerprint's readers expect, whatever the JSON library's own writer does.
#pragma once

#include <json/value.h>

#include <string>

namespace deviceinfo {

// writeFingerprint writes `value` as one line followed by a line break:
// object members in byte order of their names, separated by ",", each as
// "name":value; arrays as [item,item]; no blanks. Texts are written up to
// their first zero byte, with '"' and '\' escaped by a backslash, the bytes
// 08, 0C, 0A, 0D, 09 as \b \f \n \r \t, any other byte from 01 to 1F as
// \u00XX (upper-case hex), and every other byte, "/" and bytes 7F to FF
// included, as it stands (UTF-8 stays UTF-8). Other values as JSON writes
// them (null, true, numbers).
std::string writeFingerprint(const Json::Value& value);

}  // namespace deviceinfo
