// Everything a runtime class needs: objects, references, values and class records.
#pragma once
#include "Platform/Foundation/Class.h"
#include "Platform/Foundation/Geometry.h"
#include "Platform/Foundation/Object.h"
#include "Platform/Foundation/Ref.h"
#include "Platform/Foundation/Value.h"
#include "Platform/Foundation/ValueTraits.h"
