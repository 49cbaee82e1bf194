#pragma once
#include "KitPrecompiled.h"
#include <benchmark/benchmark.h>
