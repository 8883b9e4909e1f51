/*
 * Looks a rule up by name in a table of functions and applies it to the count's magnitude; the
 * Slavic and Arabic rules work on remainders by 10 and 100.
 */
#include "product/PluralForm.h"

#include <cwchar>

namespace {

PluralForm OneOnly(long long n)
{
    return n == 1 ? PluralForm::One : PluralForm::Other;
}

PluralForm ZeroOrOne(long long n)
{
    return n <= 1 ? PluralForm::One : PluralForm::Other;
}

bool FewBySlavicEnding(long long n)
{
    // The last digit decides unless the last two are 12 to 14: 22 passes, while 12 and 112 do not.
    return n % 10 >= 2 && n % 10 <= 4 && (n % 100 < 12 || n % 100 > 14);
}

PluralForm EastSlavic(long long n)
{
    if (n % 10 == 1 && n % 100 != 11) {
        return PluralForm::One;
    }
    return FewBySlavicEnding(n) ? PluralForm::Few : PluralForm::Many;
}

PluralForm Polish(long long n)
{
    if (n == 1) {
        return PluralForm::One;
    }
    return FewBySlavicEnding(n) ? PluralForm::Few : PluralForm::Many;
}

PluralForm Arabic(long long n)
{
    if (n <= 2) {
        return n == 0 ? PluralForm::Zero : (n == 1 ? PluralForm::One : PluralForm::Two);
    }
    if (n % 100 >= 3 && n % 100 <= 10) {
        return PluralForm::Few;
    }
    // Remainders 0 to 2 are left for Other: 102 is Other, 103 was Few above, and 111 is Many.
    return n % 100 >= 11 ? PluralForm::Many : PluralForm::Other;
}

struct Rule {
    const wchar_t* name;
    PluralForm (*form)(long long n);
};

const Rule kRules[] = {
    {L"one", OneOnly},         {L"zero-one", ZeroOrOne}, {L"east-slavic", EastSlavic},
    {L"polish", Polish},       {L"arabic", Arabic},
};

}  // namespace

PluralForm PluralFormOf(const wchar_t* rule, long long count)
{
    for (const Rule& r : kRules) {
        if (wcscmp(rule, r.name) == 0) {
            return r.form(count < 0 ? -count : count);
        }
    }
    return PluralForm::Other;
}
