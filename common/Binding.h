#pragma once

#include "Failure.h"
#include "Form.h"

#include <QAbstractButton>
#include <QObject>

// Binds an event of a control to a handler of a form: the handler receives the control as
// its sender, and a failure it raises reaches the error box.
template <class Sender, class Signal, class Form>
void bindEvent(Sender* sender, Signal signal, Form* form, void (Form::*handler)(QObject*))
{
    QObject::connect(sender, signal, form, [=] { runHandler([=] { (form->*handler)(sender); }); });
}

template <class Form>
void bindClick(QAbstractButton* button, Form* form, void (Form::*handler)(QObject*))
{
    bindEvent(button, &QAbstractButton::clicked, form, handler);
}

enum class FormEvent { Create, Show, Activate };

template <class Form>
void bindFormEvent(Form* form, FormEvent event, void (Form::*handler)(QObject*))
{
    auto call = [=] { return runHandler([=] { (form->*handler)(form); }); };
    switch (event) {
    case FormEvent::Create:
        form->OnCreate = [=] { call(); };
        break;
    case FormEvent::Show:
        form->OnShow = [=] { call(); };
        break;
    case FormEvent::Activate:
        form->OnActivate = [=] {
            if (!call())
                form->skipNextActivation();
        };
        break;
    }
}

template <class Module>
void bindDataModuleCreate(Module* module, void (Module::*handler)(QObject*))
{
    module->OnCreate = [=] { runHandler([=] { (module->*handler)(module); }); };
}
