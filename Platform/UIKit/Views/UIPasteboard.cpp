/*
 * Provides the process's one pasteboard, built on first use.
 */
#include "Platform/UIKit/Views/UIPasteboard.h"

UIPasteboard& UIPasteboard::General()
{
    static UIPasteboard s_General;
    return s_General;
}
