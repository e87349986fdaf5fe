// Fractions in the saved level files, written and read with a point
// whatever the locale the program runs in: a save made under a locale with a decimal
// comma must read back the same everywhere.
#pragma once

namespace pugi {
class xml_node;
}

namespace ruvo {

// Appends the attribute with the value as "%g" writes it in the "C" locale
// (six significant digits: "0.5", "1", "1e-05").
void appendFloatAttribute(pugi::xml_node& node, const char* name, float value);
// Appends the attribute with the two values as "%f %f" writes them in the
// "C" locale (six decimals: "0.250000 1.000000").
void appendFloatPairAttribute(pugi::xml_node& node, const char* name, float x, float y);
// Reads a fraction written with a point, whatever the locale, after any
// blanks; text moves past it. The fallback, and text unmoved, when there
// is no number.
float readFloat(const char*& text, float fallback);

} // namespace ruvo
