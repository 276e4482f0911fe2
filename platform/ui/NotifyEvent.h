#pragma once

#include <functional>

class QObject;

// The plain event of the original platform: the handler learns only who sent it.
using NotifyEvent = std::function<void(QObject* sender)>;
