#pragma once

#include <QDialog>

class TCompileForm : public QDialog
{
    Q_OBJECT
public:
    explicit TCompileForm(QWidget *parent = nullptr);
};

extern TCompileForm *CompileForm;
