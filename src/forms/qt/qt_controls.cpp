#include "qt_controls.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFontMetrics>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QStyledItemDelegate>

#include "controls.h"
#include "qt_font.h"

QWidget* QtWidgetOf(const TControlDriver& driver) {
    return dynamic_cast<const TQtWidgetHolder&>(driver).Widget();
}

namespace {

// Puts a new widget where the design says, in the design's font.
template <class W>
W* Place(W* widget, const TControlDesign& design, const QFont& font) {
    widget->setObjectName(ToQt(design.Name));
    widget->setFont(ControlFont(font, design));
    if (design.Font && design.Font->Color == TColor::clBlue) {
        QPalette palette = widget->palette();
        palette.setColor(QPalette::WindowText, QColor(0, 0, 255));
        widget->setPalette(palette);
    }
    widget->setGeometry(design.Left, design.Top, design.Width, design.Height);
    widget->setEnabled(design.Enabled);
    return widget;
}

class TLabelDriver : public TQtControl<TTextDriver, QLabel> {
public:
    TLabelDriver(QLabel* label, bool autoSize) : TQtControl(label), autoSize_(autoSize) {}
    std::string Text() const override { return FromQt(widget()->text()); }
    void SetText(const std::string& text) override {
        widget()->setText(ToQt(text));
        if (autoSize_) FitToText();
    }
    void FitToText() {
        const QFontMetrics metrics(widget()->font());
        widget()->resize(metrics.horizontalAdvance(widget()->text()), metrics.height());
    }

private:
    bool autoSize_;
};

// Group boxes and buttons: a caption and, for buttons, the click.
template <class W>
class TCaptionDriver : public TQtControl<TTextDriver, W> {
public:
    using TQtControl<TTextDriver, W>::TQtControl;
    std::string Text() const override { return FromQt(this->widget()->title()); }
    void SetText(const std::string& text) override { this->widget()->setTitle(ToQt(text)); }
};

class TButtonDriver : public TQtControl<TTextDriver, QPushButton> {
public:
    using TQtControl::TQtControl;
    std::string Text() const override { return FromQt(widget()->text()); }
    void SetText(const std::string& text) override { widget()->setText(ToQt(text)); }
};

class TEditDriver : public TQtControl<TTextDriver, QLineEdit> {
public:
    using TQtControl::TQtControl;
    std::string Text() const override { return FromQt(widget()->text()); }
    void SetText(const std::string& text) override { widget()->setText(ToQt(text)); }
};

class TCheckDriver : public TQtControl<TCheckBoxDriver, QCheckBox> {
public:
    using TQtControl::TQtControl;
    std::string Text() const override { return FromQt(widget()->text()); }
    void SetText(const std::string& text) override { widget()->setText(ToQt(text)); }
    bool Checked() const override { return widget()->isChecked(); }
    void SetChecked(bool checked) override { widget()->setChecked(checked); }
};

class TComboDriver : public TQtControl<TComboBoxDriver, QComboBox> {
public:
    using TQtControl::TQtControl;
    std::string Text() const override { return FromQt(widget()->currentText()); }
    void SetText(const std::string& text) override { widget()->setEditText(ToQt(text)); }
    std::vector<std::string> Items() const override {
        std::vector<std::string> items;
        for (int i = 0; i < widget()->count(); ++i) items.push_back(FromQt(widget()->itemText(i)));
        return items;
    }
    void SelectItem(int index) override {
        widget()->setCurrentIndex(index);
        widget()->setEditText(widget()->itemText(index));
    }
};

// Rows of the drop-down list at the designed height.
class TFixedRowDelegate : public QStyledItemDelegate {
public:
    TFixedRowDelegate(int height, QObject* parent) : QStyledItemDelegate(parent), height_(height) {}
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        return {QStyledItemDelegate::sizeHint(option, index).width(), height_};
    }

private:
    int height_;
};

class TBarDriver : public TQtControl<TProgressBarDriver, QProgressBar> {
public:
    using TQtControl::TQtControl;
    int Min() const override { return widget()->minimum(); }
    int Max() const override { return widget()->maximum(); }
    int Position() const override { return widget()->value(); }
    void SetPosition(int position) override {
        if (position == widget()->value()) return;
        // Drawn now, once: the run that calls this keeps the event loop
        // waiting, and QProgressBar alone repaints only some changes.
        widget()->setUpdatesEnabled(false);
        widget()->setValue(position);
        widget()->setUpdatesEnabled(true);
        if (widget()->isVisible()) widget()->repaint();
    }
};

}  // namespace

std::unique_ptr<TTextDriver> NewQtLabel(TLabel&, const TControlDesign& design, QWidget* parent,
                                        const QFont& font) {
    auto* label = Place(new QLabel(parent), design, font);
    label->setTextFormat(Qt::PlainText);
    label->setAlignment((design.Alignment == TAlignment::taCenter ? Qt::AlignHCenter : Qt::AlignLeft) |
                        Qt::AlignTop);
    label->setFocusPolicy(Qt::NoFocus);
    auto driver = std::make_unique<TLabelDriver>(label, design.AutoSize);
    driver->SetText(std::string(design.Text));
    return driver;
}

std::unique_ptr<TTextDriver> NewQtGroupBox(TGroupBox&, const TControlDesign& design,
                                           QWidget* parent, const QFont& font) {
    auto* box = Place(new QGroupBox(ToQt(design.Text), parent), design, font);
    box->setFocusPolicy(Qt::NoFocus);
    return std::make_unique<TCaptionDriver<QGroupBox>>(box);
}

std::unique_ptr<TTextDriver> NewQtButton(TButton& control, const TControlDesign& design,
                                         QWidget* parent, const QFont& font) {
    auto* button = Place(new QPushButton(ToQt(design.Text), parent), design, font);
    // Enter and Escape press no button.
    button->setAutoDefault(false);
    button->setDefault(false);
    button->setFocusPolicy(Qt::StrongFocus);
    QObject::connect(button, &QPushButton::clicked, button, [&control] { control.DispatchClick(); });
    return std::make_unique<TButtonDriver>(button);
}

std::unique_ptr<TTextDriver> NewQtEdit(TEdit&, const TControlDesign& design, QWidget* parent,
                                       const QFont& font) {
    auto* edit = Place(new QLineEdit(ToQt(design.Text), parent), design, font);
    edit->setFocusPolicy(Qt::StrongFocus);
    return std::make_unique<TEditDriver>(edit);
}

std::unique_ptr<TCheckBoxDriver> NewQtCheckBox(TCheckBox& control, const TControlDesign& design,
                                               QWidget* parent, const QFont& font) {
    auto* box = Place(new QCheckBox(ToQt(design.Text), parent), design, font);
    box->setFocusPolicy(Qt::StrongFocus);
    // clicked: the user changed the state, by mouse or by the space bar.
    QObject::connect(box, &QCheckBox::clicked, box, [&control] { control.DispatchClick(); });
    return std::make_unique<TCheckDriver>(box);
}

std::unique_ptr<TComboBoxDriver> NewQtComboBox(TComboBox&, const TControlDesign& design,
                                               QWidget* parent, const QFont& font) {
    auto* combo = Place(new QComboBox(parent), design, font);
    combo->setEditable(true);
    // The list is the design's: Enter adds nothing, typing completes nothing.
    combo->setInsertPolicy(QComboBox::NoInsert);
    combo->setCompleter(nullptr);
    combo->setDuplicatesEnabled(true);
    combo->setFocusPolicy(Qt::StrongFocus);
    if (design.ItemHeight > 0)
        combo->setItemDelegate(new TFixedRowDelegate(design.ItemHeight, combo));
    for (std::string_view item : design.Items) combo->addItem(ToQt(item));
    // The list opens on the item the text names, as the system's does.
    combo->setCurrentIndex(combo->findText(ToQt(design.Text), Qt::MatchExactly));
    combo->setEditText(ToQt(design.Text));
    return std::make_unique<TComboDriver>(combo);
}

std::unique_ptr<TProgressBarDriver> NewQtProgressBar(TProgressBar&, const TControlDesign& design,
                                                     QWidget* parent, const QFont& font) {
    auto* bar = Place(new QProgressBar(parent), design, font);
    bar->setRange(design.Min, design.Max);
    bar->setValue(design.Position);
    bar->setTextVisible(false);
    bar->setFocusPolicy(Qt::NoFocus);
    return std::make_unique<TBarDriver>(bar);
}
