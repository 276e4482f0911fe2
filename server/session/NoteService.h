#pragma once

#include "platform/core/Variant.h"

#include <QString>

class Engine;

// What the notes of a form need of the server beyond the rows a user may read: the next number of
// a form's notes, which counts every user's notes, and the signed-on user's own mailbox with its
// password, which no client statement can read.
class NoteService {
public:
    explicit NoteService(Engine& engine);

    // The highest number of the form's notes plus one, 1 for a form without notes. Two sessions may
    // be told the same number; the one whose insert comes second asks again.
    int nextNumber(const QString& form);
    // The name, mailbox and mailbox password of the user, as an array of three texts (empty ones
    // for a user without them).
    Variant mailbox(const QString& user);

private:
    Engine& engine_;
};
