#pragma once

// The whole text-utility family in one include.
#include "core/BoundedString.h"
#include "core/TextConvert.h"
#include "core/TextEdit.h"
#include "core/WideFormat.h"
