#pragma once
#include "KitPrecompiled.h"
#include <gtest/gtest.h>
