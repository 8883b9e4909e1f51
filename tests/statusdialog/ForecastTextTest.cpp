// The toner forecast reads right in every language module: each count in the form its
// number takes in the module's language, for 0, 1, 2, 5, 21 and a large number.

#include <gtest/gtest.h>

#include <iterator>
#include <string>

#include "fixtures/LoadedLanguageModule.h"
#include "product/PluralForm.h"
#include "statusdialog/ForecastText.h"

namespace {

// A count's position is also the position of its sentence in ModuleTexts::texts. The values set
// the rules apart: 0 is singular in French but not in English, 2 has a form of its own in Arabic,
// and 21 is singular in Russian but not in Polish. None has more than two significant digits, so
// the rounding that shows 2347 pages as 2,300 in the window would leave them as they are.
constexpr int kCounts[] = {0, 1, 2, 5, 21, 1000000};

struct ModuleTexts {
    const wchar_t* module;
    // A count added to kCounts needs a seventh text here and in each row below, since the loop
    // runs to the end of kCounts and would otherwise read past this array.
    const wchar_t* texts[6];  // pages and days both kCounts[i]
};

// Pages are grouped with commas and days aren't, so the last text of a row holds both 1,000,000
// and 1000000. Arabic writes 1 and 2 in words, so those sentences hold no digit at all.
const ModuleTexts kModules[] = {
    {L"vq7100smenus.dll",
     {L"About 0 pages (0 days) left",
      L"About 1 page (1 day) left",
      L"About 2 pages (2 days) left",
      L"About 5 pages (5 days) left",
      L"About 21 pages (21 days) left",
      L"About 1,000,000 pages (1000000 days) left"}},
    {L"vq7100smde.dll",
     {L"Noch etwa 0 Seiten (0 Tage)",
      L"Noch etwa 1 Seite (1 Tag)",
      L"Noch etwa 2 Seiten (2 Tage)",
      L"Noch etwa 5 Seiten (5 Tage)",
      L"Noch etwa 21 Seiten (21 Tage)",
      L"Noch etwa 1,000,000 Seiten (1000000 Tage)"}},
    {L"vq7100smfr.dll",
     {L"Reste env. 0 page (0 jour)",
      L"Reste env. 1 page (1 jour)",
      L"Reste env. 2 pages (2 jours)",
      L"Reste env. 5 pages (5 jours)",
      L"Reste env. 21 pages (21 jours)",
      L"Reste env. 1,000,000 pages (1000000 jours)"}},
    {L"vq7100smit.dll",
     {L"Ancora ca. 0 pagine (0 giorni)",
      L"Ancora ca. 1 pagina (1 giorno)",
      L"Ancora ca. 2 pagine (2 giorni)",
      L"Ancora ca. 5 pagine (5 giorni)",
      L"Ancora ca. 21 pagine (21 giorni)",
      L"Ancora ca. 1,000,000 pagine (1000000 giorni)"}},
    {L"vq7100smesmx.dll",
     {L"Dura aprox. 0 páginas (0 días)",
      L"Dura aprox. 1 página (1 día)",
      L"Dura aprox. 2 páginas (2 días)",
      L"Dura aprox. 5 páginas (5 días)",
      L"Dura aprox. 21 páginas (21 días)",
      L"Dura aprox. 1,000,000 páginas (1000000 días)"}},
    {L"vq7100smpl.dll",
     {L"Wystarczy na ok. 0 stron (0 dni)",
      L"Wystarczy na ok. 1 stronę (1 dzień)",
      L"Wystarczy na ok. 2 strony (2 dni)",
      L"Wystarczy na ok. 5 stron (5 dni)",
      L"Wystarczy na ok. 21 stron (21 dni)",
      L"Wystarczy na ok. 1,000,000 stron (1000000 dni)"}},
    {L"vq7100smru.dll",
     {L"Ещё около 0 страниц (0 дней)",
      L"Ещё около 1 страницы (1 дня)",
      L"Ещё около 2 страниц (2 дней)",
      L"Ещё около 5 страниц (5 дней)",
      L"Ещё около 21 страницы (21 дня)",
      L"Ещё около 1,000,000 страниц (1000000 дней)"}},
    {L"vq7100smar.dll",
     {L"يتبقى نحو 0 صفحة (0 يوم)",
      L"يتبقى نحو صفحة واحدة (يوم واحد)",
      L"يتبقى نحو صفحتين (يومين)",
      L"يتبقى نحو 5 صفحات (5 أيام)",
      L"يتبقى نحو 21 صفحة (21 يومًا)",
      L"يتبقى نحو 1,000,000 صفحة (1000000 يوم)"}},
    {L"vq7100smhe.dll",
     {L"הטונר יספיק לכ-0 עמודים (0 ימים)",
      L"הטונר יספיק לכ-1 עמוד (1 יום)",
      L"הטונר יספיק לכ-2 עמודים (2 ימים)",
      L"הטונר יספיק לכ-5 עמודים (5 ימים)",
      L"הטונר יספיק לכ-21 עמודים (21 ימים)",
      L"הטונר יספיק לכ-1,000,000 עמודים (1000000 ימים)"}},
    {L"vq7100smtr.dll",
     {L"Yaklaşık 0 sayfa (0 gün) kaldı",
      L"Yaklaşık 1 sayfa (1 gün) kaldı",
      L"Yaklaşık 2 sayfa (2 gün) kaldı",
      L"Yaklaşık 5 sayfa (5 gün) kaldı",
      L"Yaklaşık 21 sayfa (21 gün) kaldı",
      L"Yaklaşık 1,000,000 sayfa (1000000 gün) kaldı"}},
    {L"vq7100smzhcn.dll",
     {L"约剩 0 页（0 天）",
      L"约剩 1 页（1 天）",
      L"约剩 2 页（2 天）",
      L"约剩 5 页（5 天）",
      L"约剩 21 页（21 天）",
      L"约剩 1,000,000 页（1000000 天）"}},
    {L"vq7100smzhtw.dll",
     {L"約剩 0 頁（0 天）",
      L"約剩 1 頁（1 天）",
      L"約剩 2 頁（2 天）",
      L"約剩 5 頁（5 天）",
      L"約剩 21 頁（21 天）",
      L"約剩 1,000,000 頁（1000000 天）"}},
};

// Failure messages are narrow text, so a character outside ASCII becomes a question mark. Two
// different texts can come out the same, which rules the result out for comparing.
std::string Narrow(const std::wstring& text)
{
    std::string out;
    for (const wchar_t c : text) {
        out += c < 128 ? static_cast<char>(c) : '?';
    }
    return out;
}

TEST(ForecastTextTest, CountsReadInTheirLanguagesFormInEveryModule)
{
    for (const ModuleTexts& m : kModules) {
        // ComposeForecastText is given no module, so its language depends on the one loaded here.
        // The object lives for one pass of the loop and is destroyed before the next one is made.
        LoadedLanguageModule module(DistFile(m.module));
        ASSERT_NE(module.Get(), nullptr) << Narrow(m.module);
        for (size_t i = 0; i < std::size(kCounts); ++i) {
            wchar_t text[320];
            ComposeForecastText({kCounts[i], kCounts[i]}, text, 320);
            EXPECT_EQ(std::wstring(text), std::wstring(m.texts[i]))
                << Narrow(m.module) << " " << kCounts[i];
        }
    }
}

// Where the two sides of a rule's boundaries lie, past the first hundred too.
TEST(ForecastTextTest, PluralRulesAtTheirBoundaries)
{
    struct Case {
        const wchar_t* rule;
        long long count;
        PluralForm form;
    };
    // The last two digits decide most of these: east-slavic 112 gives 12, which is Many although
    // it ends in 2, while 124 gives 24 and is Few. Polish 21 is Many where east-slavic 101 is One.
    // Arabic 103 gives 3 and is Few, but 102 gives 2 and is Other, as the dual belongs to the
    // number 2 itself.
    const Case cases[] = {
        {L"one", 1, PluralForm::One},           {L"one", 101, PluralForm::Other},
        {L"zero-one", 0, PluralForm::One},      {L"zero-one", 2, PluralForm::Other},
        {L"east-slavic", 11, PluralForm::Many}, {L"east-slavic", 101, PluralForm::One},
        {L"east-slavic", 112, PluralForm::Many}, {L"east-slavic", 124, PluralForm::Few},
        {L"polish", 21, PluralForm::Many},      {L"polish", 22, PluralForm::Few},
        {L"polish", 13, PluralForm::Many},      {L"arabic", 103, PluralForm::Few},
        {L"arabic", 111, PluralForm::Many},     {L"arabic", 100, PluralForm::Other},
        {L"arabic", 102, PluralForm::Other},    {L"other", 1, PluralForm::Other},
        {L"", 1, PluralForm::Other},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(PluralFormOf(c.rule, c.count), c.form) << Narrow(c.rule) << " " << c.count;
    }
}

// No days known: the pages alone, in their form.
TEST(ForecastTextTest, PagesAloneAndNoForecast)
{
    LoadedLanguageModule module(DistFile(L"vq7100smru.dll"));
    ASSERT_NE(module.Get(), nullptr);
    wchar_t text[320];
    // 21 takes the One form in Russian, so this shows that the noun still follows the count when
    // the days are left out.
    ComposeForecastText({21, TONER_UNKNOWN}, text, 320);
    EXPECT_EQ(std::wstring(text), L"Ещё около 21 страницы");
    // The buffer still holds the sentence before, so the new text must replace it whole,
    // terminator included.
    ComposeForecastText({TONER_UNKNOWN, TONER_UNKNOWN}, text, 320);
    EXPECT_EQ(std::wstring(text), L"Прогноза пока нет");
}

}  // namespace
