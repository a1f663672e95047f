// Picture formats of screen and paper lines: "#" digit positions of a number and "\...\"
// text fields as wide as the two backslashes and the blanks between them; every other
// character of the picture is written as it is.
#pragma once
#include <string>
#include <vector>

namespace tk {

// The line a picture makes of its values, taken in order by its fields: a run of "#" holds
// an integer right-aligned in the run (wider numbers are written whole), a "\...\" field a
// text as it is (leading blanks kept), cut or padded with blanks to the field's width. Fields without a value stay blank.
std::string FormatPicture(const std::string& picture, const std::vector<std::string>& values);

}  // namespace tk
