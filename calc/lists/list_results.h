// What the two list calculations give: their result records, and the
// failures the window reports with message boxes of its own (arithmetic faults
// are thrown instead).
#pragma once

#include <cstdint>
#include <string_view>

namespace orvikal {

enum class ListFailure {
    None,
    NoLines,
    TorqueStorage,
    XStorage,
    YStorage,
    ZStorage,
    MassStorage,
};

// The message box texts of a failure. `followUp` is shown in a second box
// after the first is closed; it is empty when there is none.
struct ListFailureTexts {
    std::string_view message;
    std::string_view followUp;
};
ListFailureTexts FailureTexts(ListFailure failure);

struct DintSumRecord {
    double TotalJu = 0.0;
    std::int32_t TotalJuItemCounter = 0;
};

struct CentroidRecord {
    double TotalM = 0.0;
    double TotalX = 0.0;
    double TotalY = 0.0;
    double TotalZ = 0.0;
    std::int32_t TotalCount = 0;
};

}  // namespace orvikal
