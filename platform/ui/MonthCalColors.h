#pragma once

#include "platform/ui/Color.h"

// The colours of a month calendar, as the original's calendar colour set names them.
struct MonthCalColors {
    TColor backColor = clWindow;
    TColor monthBackColor = clWindow;
    TColor textColor = clWindowText;
    TColor titleBackColor = clActiveCaption;
    TColor titleTextColor = clWhite;
    TColor trailingTextColor = clInactiveCaptionText;
};
