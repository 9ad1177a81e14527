// The list box on Qt's list widget: owner-drawn items, tab stops, and the selection kept as the
// program set it.
#include <QAbstractItemView>
#include <QListWidget>
#include <QPainter>
#include <QStyledItemDelegate>

#include "platform/window/control_base.h"
#include "platform/window/dialog.h"

namespace {

// Changes that a program makes are not the user's, so the list keeps quiet about them.
int quiet = 0;

struct Quiet {
    Quiet() { ++quiet; }
    ~Quiet() { --quiet; }
    Quiet(const Quiet&) = delete;
    Quiet& operator=(const Quiet&) = delete;
};

struct ListState {
    std::vector<int> tabStops;  // pixels
    int itemHeight = 0;
    int extent = 0;
};

constexpr int kItemData = Qt::UserRole;

void DrawTabbedText(QPainter& painter, const QRect& rect, const QString& text,
                    const std::vector<int>& stops) {
    constexpr int kDefaultStop = 32;
    const QStringList pieces = text.split('\t');
    int x = rect.left();
    for (qsizetype i = 0; i < pieces.size(); ++i) {
        painter.drawText(QRect(x, rect.top(), rect.right() - x, rect.height()),
                         Qt::AlignVCenter | Qt::AlignLeft | Qt::TextSingleLine, pieces[i]);
        const int offset = x - rect.left();
        x = static_cast<size_t>(i) < stops.size()
                ? rect.left() + stops[i]
                : x + painter.fontMetrics().horizontalAdvance(pieces[i]) + kDefaultStop -
                      offset % kDefaultStop;
    }
}

class ListDelegate : public QStyledItemDelegate {
  public:
    ListDelegate(HWND list, QObject* parent) : QStyledItemDelegate(parent), list_(list) {}

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override {
        const bool selected = option.state & QStyle::State_Selected;
        const bool focused = option.state & QStyle::State_HasFocus;
        const uint32_t style = GetWindowStyle(list_);
        if (style & LBS_OWNERDRAWFIXED) {
            const SIZE size{option.rect.width(), option.rect.height()};
            Bitmap canvas = Bitmap::Create(size);
            {
                MemoryDc dc(canvas);
                uint32_t state = 0;
                if (selected) state |= ODS_SELECTED;
                if (focused) state |= ODS_FOCUS;
                if (!IsWindowEnabled(list_)) state |= ODS_DISABLED;
                const int id = GetDlgCtrlID(list_);
                DRAWITEMSTRUCT item{id,
                                    index.row(),
                                    ODA_DRAWENTIRE,
                                    state,
                                    list_,
                                    dc,
                                    RECT::At({0, 0}, size),
                                    index.data(kItemData).value<qlonglong>()};
                SendMessage(GetParent(list_), WM_DRAWITEM, static_cast<WPARAM>(id), ParamOf(&item));
            }
            painter->drawImage(option.rect.topLeft(), canvas.Shared()->image);
            return;
        }
        painter->fillRect(option.rect, ToQColor(selected ? kHighlight : kWindowColor));
        painter->setPen(ToQColor(selected ? kHighlightText : kWindowText));
        const QRect text = option.rect.adjusted(2, 0, -2, 0);
        DrawTabbedText(*painter, text, index.data().toString(),
                       WindowExtra<ListState>(list_)->tabStops);
        if (focused) {
            QPen dots(ToQColor(selected ? kHighlightText : kWindowText));
            dots.setStyle(Qt::DotLine);
            painter->setPen(dots);
            painter->drawRect(option.rect.adjusted(0, 0, -1, -1));
        }
    }

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        const auto state = WindowExtra<ListState>(list_);
        const int height =
            state->itemHeight > 0 ? state->itemHeight : option.fontMetrics.height() + 2;
        const int width = option.fontMetrics.horizontalAdvance(index.data().toString()) + 4;
        return {std::max(width, state->extent), height};
    }

  private:
    HWND list_;
};

QListWidget* BuildList(HWND window) {
    const uint32_t style = GetWindowStyle(window);
    auto* list = new QListWidget(ParentWidget(window));
    list->setSelectionMode(style & LBS_EXTENDEDSEL ? QAbstractItemView::ExtendedSelection
                                                   : QAbstractItemView::SingleSelection);
    list->setItemDelegate(new ListDelegate(window, list));
    list->setUniformItemSizes(true);
    list->setFrameShape(QFrame::Box);
    list->viewport()->setFocusPolicy(Qt::NoFocus);
    QObject::connect(list, &QListWidget::itemSelectionChanged, [window] {
        if (quiet == 0) NotifyParent(window, LBN_SELCHANGE);
    });
    QObject::connect(list, &QListWidget::itemDoubleClicked,
                     [window] { NotifyParent(window, LBN_DBLCLK); });
    AdoptWidget(window, list);
    return list;
}

int InsertItem(HWND window, QListWidget* list, int index, LPARAM lParam) {
    const uint32_t style = GetWindowStyle(window);
    const bool dataOnly = (style & LBS_OWNERDRAWFIXED) && (style & LBS_HASSTRINGS) == 0;
    const QString text = dataOnly ? QString() : ToQString(TextParam(lParam));
    if (index < 0 || index > list->count()) index = list->count();
    if ((style & LBS_SORT) && !dataOnly) {
        index = 0;
        while (index < list->count() &&
               QString::compare(list->item(index)->text(), text, Qt::CaseInsensitive) <= 0) {
            ++index;
        }
    }
    auto* item = new QListWidgetItem(text);
    item->setData(kItemData, static_cast<qlonglong>(dataOnly ? lParam : 0));
    list->insertItem(index, item);
    return index;
}

}  // namespace

LRESULT ListBoxProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_NCCREATE) {
        BuildList(window);
        return 1;
    }
    auto* list = WidgetOf<QListWidget>(window);
    if (!list) return DefWindowProc(window, message, wParam, lParam);
    const auto state = WindowExtra<ListState>(window);
    const int index = static_cast<int>(static_cast<intptr_t>(wParam));
    QListWidgetItem* item = index >= 0 && index < list->count() ? list->item(index) : nullptr;
    const bool single = list->selectionMode() == QAbstractItemView::SingleSelection;
    const Quiet keepQuiet;
    switch (message) {
        case WM_CREATE:
            if (GetWindowStyle(window) & LBS_OWNERDRAWFIXED) {
                MEASUREITEMSTRUCT measure{GetDlgCtrlID(window), list->fontMetrics().height() + 2};
                SendMessage(GetParent(window), WM_MEASUREITEM, static_cast<WPARAM>(measure.CtlID),
                            ParamOf(&measure));
                state->itemHeight = measure.itemHeight;
            }
            return 0;
        case LB_ADDSTRING: return InsertItem(window, list, -1, lParam);
        case LB_INSERTSTRING: return InsertItem(window, list, index, lParam);
        case LB_DELETESTRING:
            if (!item) return LB_ERR;
            delete list->takeItem(index);
            return list->count();
        case LB_RESETCONTENT: list->clear(); return 0;
        case LB_GETCOUNT: return list->count();
        case LB_GETTEXT:
            if (!item) return LB_ERR;
            RecordOf<std::string>(lParam) = FromQString(item->text());
            return static_cast<LRESULT>(RecordOf<std::string>(lParam).size());
        case LB_GETITEMDATA: return item ? item->data(kItemData).value<qlonglong>() : LB_ERR;
        case LB_SETITEMDATA:
            if (!item) return LB_ERR;
            item->setData(kItemData, static_cast<qlonglong>(lParam));
            return 0;
        case LB_GETCURSEL: {
            const int current = list->currentRow();
            if (single && (current < 0 || !list->item(current)->isSelected())) return LB_ERR;
            return current;
        }
        case LB_SETCURSEL:
            if (!item) {
                list->clearSelection();
                list->setCurrentRow(-1);
                return LB_ERR;
            }
            list->setCurrentRow(index, QItemSelectionModel::ClearAndSelect);
            list->scrollToItem(item);
            return index;
        case LB_GETSEL: return item ? item->isSelected() : LB_ERR;
        case LB_SETSEL:
            if (lParam == -1) {
                for (int row = 0; row < list->count(); ++row) list->item(row)->setSelected(wParam);
            } else if (lParam >= 0 && lParam < list->count()) {
                list->item(static_cast<int>(lParam))->setSelected(wParam);
            } else {
                return LB_ERR;
            }
            return 0;
        case LB_GETSELITEMS: {
            auto& rows = RecordOf<std::vector<int>>(lParam);
            rows.clear();
            for (int row = 0; row < list->count(); ++row) {
                if (list->item(row)->isSelected()) rows.push_back(row);
            }
            return static_cast<LRESULT>(rows.size());
        }
        case LB_SELECTSTRING: {
            const QString prefix = ToQString(TextParam(lParam));
            const int count = list->count();
            for (int step = 1; step <= count; ++step) {
                const int row = ((index < 0 ? -1 : index) + step) % count;
                if (list->item(row)->text().startsWith(prefix, Qt::CaseInsensitive)) {
                    list->setCurrentRow(row, QItemSelectionModel::ClearAndSelect);
                    return row;
                }
            }
            return LB_ERR;
        }
        case LB_GETTOPINDEX: {
            const QModelIndex top = list->indexAt(QPoint(1, 1));
            return top.isValid() ? top.row() : 0;
        }
        case LB_SETTOPINDEX:
            if (!item) return LB_ERR;
            list->scrollToItem(item, QAbstractItemView::PositionAtTop);
            return 0;
        case LB_GETITEMRECT: {
            if (!item) return LB_ERR;
            const QRect rect = list->visualItemRect(item);
            RecordOf<RECT>(lParam) = FromQRect(rect.translated(list->viewport()->pos()));
            return 0;
        }
        case LB_SETTABSTOPS: {
            const auto* stops = reinterpret_cast<const int*>(lParam);
            state->tabStops.clear();
            for (int i = 0; stops && i < index; ++i) {
                state->tabStops.push_back(MapDialogRect({stops[i], 0, 0, 0}).left);
            }
            list->viewport()->update();
            return 1;
        }
        case LB_SETHORIZONTALEXTENT:
            state->extent = index;
            list->doItemsLayout();
            return 0;
        case WM_GETDLGCODE: return DLGC_WANTARROWS | DLGC_WANTCHARS;
        case WM_KEYDOWN:
        case WM_LBUTTONDOWN:
        case WM_LBUTTONUP:
        case WM_LBUTTONDBLCLK:
        case WM_MOUSEMOVE: {
            // The user's own changes are to be heard.
            --quiet;
            const LRESULT result = ControlDefault(window, message, wParam, lParam);
            ++quiet;
            return result;
        }
        default: return ControlDefault(window, message, wParam, lParam);
    }
}
