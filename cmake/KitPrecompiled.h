// Headers nearly every kit source includes; compiled once per kit.
#pragma once
#include <algorithm>
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>
#include <QByteArray>
#include <QHash>
#include <QString>
#include <QStringList>
