#pragma once

#include "engine/core/Component.h"

namespace nc {

// Shows its object only in Chinese (chinese_show) or only in any other
// language (english_show), checked when it starts and whenever it is enabled.
class Chinese_show : public Component {
public:
    enum showType { chinese_show = 0, english_show = 1 };
    showType chinaShow = chinese_show;

    void onEnable() override { apply(); }
    void start() override { apply(); }

private:
    void apply();
};

} // namespace nc
