// placeholder: pointer and keyboard handlers and activation of a screenshot window.
#include "TfmChild.h"

void TfmChild::FormActivate() { NotifySearchRectTool(); }
