#pragma once

// The forms a noun takes after a count, as the language modules hold them: each module names
// its language's rule in string IDS_PLURAL_RULE and holds one text per form it uses (a form
// it does not use has the Other text). Pure, with no platform header.
enum class PluralForm { Zero, One, Two, Few, Many, Other };
constexpr int PLURAL_FORMS = 6;

// The form of count (not negative) under the rule named rule:
//   "one"          1 is One (English, German, Italian, Spanish, Hebrew)
//   "zero-one"     0 and 1 are One (French)
//   "east-slavic"  One after 1, 21, 31 ... (not 11), Few after 2-4, 22-24 ... (not 12-14),
//                  Many otherwise (Russian)
//   "polish"       One for 1 only, Few after 2-4, 22-24 ... (not 12-14), Many otherwise
//   "arabic"       Zero, One, Two, Few after 3-10, Many after 11-99 (of each hundred), Other
// Any other name (Chinese, Turkish: "other") has the one form Other.
PluralForm PluralFormOf(const wchar_t* rule, long long count);
