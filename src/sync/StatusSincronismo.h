#pragma once
// Where the import and the export report their progress: the synchronisation
// screen's status circle and text, or the terminal in a headless run.
#include <QString>
#include <QtGlobal>

namespace tv {

class StatusSincronismo {
public:
    virtual ~StatusSincronismo() = default;
    // Each sets the circle's state and the status text, and must make the change
    // visible at once (a window repaints and processes pending events).
    virtual void AtivaCirculoProcessando(const QString& texto) = 0;  // green
    virtual void AtivaCirculoErro(const QString& texto) = 0;         // red
    virtual void AtivaCirculoFinalizou(const QString& texto) = 0;    // blue
    // Determinate progress of the running step: `feitos` of `total` rows
    // (total 0 = unknown). Called often; implementations keep it cheap.
    virtual void Progresso(qint64 feitos, qint64 total) { Q_UNUSED(feitos); Q_UNUSED(total); }
};

}  // namespace tv
