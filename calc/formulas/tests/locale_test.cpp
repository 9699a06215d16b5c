// A German desktop sets a decimal comma in the C locale; the calculator's own
// separator setting alone may decide what a number looks like.
#include "calc/formulas/formula_model.h"
#include "calc/number/number_text.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cstdlib>
#include <locale>
#include <string>
#include <vector>

namespace orvikal {
namespace {

// Gathers the texts in a fixed order, so two calls under different locales can be compared element
// by element.
std::vector<std::string> Results()
{
    std::vector<std::string> out;
    // 1E400 lies beyond a double's range and 1e-310 below its smallest normal value, so the
    // extremes are compared too.
    for (const char* text : {"6.283185307179586", "1e-310", "  -2.5  ", "8E126", "0.00012345", "1E400"}) {
        const Working value = ParseQuantity(text);
        out.push_back(FormatQuantity(static_cast<double>(value)));
    }
    for (const double v : {0.1 + 0.2, 1.0 / 3.0, 1e153, 1.5e-7}) {
        out.push_back(FormatQuantity(v));
    }
    out.push_back(FormatCount(-15));
    FormulaModel model;
    model.Panel(PanelId::CommArgs).Show();
    model.Panel(PanelId::CommArgs).BoxOf(1).SetText("0.5");
    model.Calculate(CalcId::BtnCalcOmiga);
    // Stays last, since the test reads this box's text through back().
    out.push_back(model.Panel(PanelId::CommArgs).BoxOf(0).Text());
    return out;
}

class GermanLocale : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A null name only asks for the current locale. The answer is copied at once because a
        // later setlocale call may overwrite it.
        saved_ = std::setlocale(LC_ALL, nullptr);
        if (std::setlocale(LC_ALL, "de_DE.UTF-8") == nullptr) {
            // With this variable set, a missing locale fails the test instead of skipping it.
            if (std::getenv("ORVIKAL_REQUIRE_DE_LOCALE") != nullptr) {
                FAIL() << "de_DE.UTF-8 is unavailable although ./test builds it (LOCPATH="
                       << (std::getenv("LOCPATH") ? std::getenv("LOCPATH") : "unset") << ")";
            }
            GTEST_SKIP() << "de_DE.UTF-8 is not available; ./test provides it";
        }
        std::locale::global(std::locale("de_DE.UTF-8"));
    }
    void TearDown() override
    {
        // Setting a named global C++ locale also sets the C locale, so the saved C locale has to
        // be restored second.
        std::locale::global(std::locale::classic());
        std::setlocale(LC_ALL, saved_.c_str());
    }

private:
    std::string saved_;
};

TEST_F(GermanLocale, ChangesNoDigit)
{
    // SetUp has already switched to German, so the baseline needs both locales put back first.
    std::setlocale(LC_ALL, "C");
    std::locale::global(std::locale::classic());
    const auto plain = Results();
    ASSERT_NE(std::setlocale(LC_ALL, "de_DE.UTF-8"), nullptr);
    std::locale::global(std::locale("de_DE.UTF-8"));
    ASSERT_EQ(std::localeconv()->decimal_point, std::string(",")) << "the locale must really use a comma";
    EXPECT_EQ(Results(), plain);
    EXPECT_EQ(plain.front(), "6.28318530717959");
    EXPECT_EQ(plain.back(), "12.5663706143592");
}

}  // namespace
}  // namespace orvikal
