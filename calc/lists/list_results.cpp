/*
 * Maps each list failure to fixed message box texts, returned as views of string literals, so they
 * stay valid without an owner.
 */
#include "calc/lists/list_results.h"

namespace orvikal {

ListFailureTexts FailureTexts(ListFailure failure)
{
    switch (failure) {
        case ListFailure::None:
            return {};
        case ListFailure::NoLines:
            return {"没有输入数据，检查输入数据列表！", {}};
        case ListFailure::TorqueStorage:
            return {"不能申请输入数据缓冲，请有了系统空闲内存后再尝试！", {}};
        case ListFailure::XStorage:
            return {"不能申请输入数据X轴缓冲，请有了系统空闲内存后再尝试！", {}};
        case ListFailure::YStorage:
            return {"不能申请输入数据Y轴缓冲，请有了系统空闲内存后再尝试！", {}};
        case ListFailure::ZStorage:
            return {"不能申请输入数据Z轴缓冲，请有了系统空闲内存后再尝试！", {}};
        // The only failure here with a follow-up, so its caller has two boxes to show.
        case ListFailure::MassStorage:
            return {"不能申请输入数据M缓冲，请有了系统空闲内存后再尝试！",
                    "不能输入数据到数据缓冲，请有了系统空闲内存后再尝试！"};
    }
    // Reached only by a value that is no enumerator; it gives two empty texts, as None does.
    return {};
}

}  // namespace orvikal
