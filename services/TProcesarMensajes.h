#pragma once

#include <QElapsedTimer>

// The exporters let the pending messages through after nearly every step, many times a record.
// Here they do so at most every IntervaloMs, which keeps the wait form repainting and its clock
// moving without the export spending its time in the event loop.
class TProcesarMensajes {
public:
    static constexpr int IntervaloMs = 100;

    // Runs the pending messages when the interval has passed since they last ran; true when it did.
    bool Procesar();

private:
    QElapsedTimer FUltima;
};
