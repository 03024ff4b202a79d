import { Pencil, Trash2, Undo2, X } from 'lucide-react';
import { displayText } from '../foundation/plainValues';
import { memo, useMemo, type CSSProperties } from 'react';
import { formatMoney } from '../foundation/amounts';
import { signedMoneyText } from '../foundation/signedMoney';
import { HistoryFilterBar } from '../foundation/HistoryFilterBar';
import { SortMenu } from '../foundation/SortMenu';
import { useGrowingLimit } from '../foundation/useGrowingLimit';
import { tagIconComponent } from '../tags/tagIconComponent';
import { TagChips } from '../tags/TagChips';
import { createTagColorLookup } from '../tags/tagPicker';
import {
  CHILD_ROW_NOTE,
  EMPTY_MONTH_TEXT,
  HISTORY_SORT_OPTIONS,
  HISTORY_TYPE_OPTIONS,
  LONG_DESCRIPTION_LENGTH,
  shownDescription,
  NO_MATCHES_TEXT,
  RECURRING_MARKER,
  TRANSFER_MARKER,
  type CategoryGroup,
  type CategoryGroupRow,
  type HistoryRow,
  type HistorySort,
  type HistoryTypeFilter,
} from './history';
import type { DashboardState } from './useDashboardView';
import { type Entry, type Tag } from '../foundation/records';

export interface HistoryActions {
  onEdit: (entry: Entry) => void;
  onDelete: (id: number, entry?: Entry) => void;
  onTransferEdit?: (entry: Entry) => void;
  onTransferUndo?: (linkedTransferId: string) => void;
}

export interface HistoryCardProps extends HistoryActions {
  dashboard: Pick<
    DashboardState,
    'history' | 'viewedMonth' | 'filters' | 'setSort' | 'setQuery' | 'setType' | 'toggleTagFilter' | 'clearFilters'
  >;
  tags: readonly Tag[];
}

const SORT_ITEMS = HISTORY_SORT_OPTIONS.map((o) => ({ key: o.value, text: o.label }));
const TYPE_OPTIONS = HISTORY_TYPE_OPTIONS.map((o) => ({ value: o.value, label: o.label }));

function signedMoney(amount: number, type: string): string {
  return signedMoneyText(amount, type === 'income' ? 'plus' : 'minus');
}

function dateLine(date: string, addedDateText: string | null): string {
  return `${date}${addedDateText ? ` (dodano ${addedDateText})` : ''}`;
}

function Description({ text, scroll }: { text: string; scroll: boolean }) {
  return <span className={scroll ? 'history-description-scroll' : 'history-description min-w-0 break-words'}>{shownDescription(text)}</span>;
}

interface RowProps extends HistoryActions {
  row: HistoryRow;
  tags: readonly Tag[];
  tagFilters: readonly string[];
  onTagClick: (name: string) => void;
}

function RowContent({ row, tags, tagFilters, onTagClick, child }: Omit<RowProps, keyof HistoryActions> & { child: boolean }) {
  return (
    <div className="min-w-0">
      <div className="flex flex-wrap items-center gap-x-2 gap-y-1">
        <span
          className={`${row.type === 'income' ? 'amount-positive' : 'amount-negative'} ${child ? 'text-sm font-semibold' : 'font-extrabold'} whitespace-nowrap`}
        >
          {signedMoney(row.amount, row.type)}
          {row.rateSuffix !== null && ` · ${row.rateSuffix}%`}
        </span>
        <Description text={row.description} scroll={row.scrollDescription} />
        {child && <span className="history-child-note text-xs">{CHILD_ROW_NOTE}</span>}
        <TagChips names={row.tags} tags={tags} onClick={onTagClick} filteredTags={tagFilters} />
        {row.recurring && <span className="history-marker text-xs">{RECURRING_MARKER}</span>}
        {row.transfer && <span className="history-marker text-xs">{TRANSFER_MARKER}</span>}
      </div>
      <div className="history-date-line text-xs mt-0.5">
        {dateLine(displayText(row.entry.date), row.addedDateText)}
        {row.taxToSetAside !== null && (
          <>
            {' · podatek do odłożenia: '}
            <span className="whitespace-nowrap">{formatMoney(row.taxToSetAside)}</span>
          </>
        )}
      </div>
    </div>
  );
}

function IconButton({ label, name, onClick, icon, kind }: { label: string; name: string; onClick: () => void; icon: 'edit' | 'delete' | 'undo'; kind: string }) {
  const Icon = icon === 'edit' ? Pencil : icon === 'delete' ? Trash2 : Undo2;
  return (
    <button type="button" className={`btn btn-icon-action ${kind}`} title={label} aria-label={`${label} ${name}`} onClick={onClick}>
      <Icon size={16} aria-hidden="true" />
    </button>
  );
}

function sameNames(a: readonly string[], b: readonly string[]): boolean {
  return a === b || (a.length === b.length && a.every((name, i) => name === b[i]));
}

function sameRow(a: HistoryRow, b: HistoryRow): boolean {
  return (
    a.entry === b.entry &&
    a.amount === b.amount &&
    a.type === b.type &&
    a.rateSuffix === b.rateSuffix &&
    a.taxToSetAside === b.taxToSetAside &&
    a.description === b.description &&
    a.actions === b.actions &&
    a.addedDateText === b.addedDateText &&
    sameNames(a.tags, b.tags) &&
    a.children.length === b.children.length &&
    a.children.every((child, i) => sameRow(child, b.children[i]))
  );
}

// The history is rebuilt as a whole after every change; a row is drawn again only when what it
// shows changed, so adding one entry draws one row.
function sameRowProps(a: RowProps, b: RowProps): boolean {
  return (
    sameRow(a.row, b.row) &&
    a.tags === b.tags &&
    a.tagFilters === b.tagFilters &&
    a.onTagClick === b.onTagClick &&
    a.onEdit === b.onEdit &&
    a.onDelete === b.onDelete &&
    a.onTransferEdit === b.onTransferEdit &&
    a.onTransferUndo === b.onTransferUndo
  );
}

const HistoryRowItem = memo(function HistoryRowItem(props: RowProps) {
  const { row, onEdit, onDelete, onTransferEdit, onTransferUndo } = props;
  const e = row.entry;
  return (
    <div className="history-item rounded-lg border">
      <div className="history-row flex items-center justify-between">
        <RowContent {...props} child={false} />
        <div className="history-row-actions flex shrink-0 items-center gap-2">
          {row.actions === 'transferEditUndo' && (
            <>
              <IconButton label="Edytuj przelew" name={row.description} icon="edit" kind="btn-icon-edit" onClick={() => onTransferEdit?.(e)} />
              <IconButton
                label="Cofnij przelew"
                name={row.description}
                icon="undo"
                kind="btn-icon-delete"
                onClick={() => onTransferUndo?.(String(e.linkedTransferId))}
              />
            </>
          )}
          {row.actions === 'editDelete' && (
            <IconButton label="Edytuj wpis" name={row.description} icon="edit" kind="btn-icon-edit" onClick={() => onEdit(e)} />
          )}
          {(row.actions === 'editDelete' || row.actions === 'delete') && (
            <IconButton label="Usuń wpis" name={row.description} icon="delete" kind="btn-icon-delete" onClick={() => onDelete(e.id, e)} />
          )}
        </div>
      </div>
      {row.children.map((child, index) => (
        <div key={`${child.entry.id}:${index}`} className="history-child-row">
          <RowContent row={child} tags={props.tags} tagFilters={props.tagFilters} onTagClick={props.onTagClick} child />
        </div>
      ))}
    </div>
  );
}, sameRowProps);

/** Rows drawn at first for a month or a filter; more follow as the list is scrolled. */
export const HISTORY_ROWS_PAGE = 20;
// A month of hundreds of rows shows its first screen of them as soon as a short month would.
const FIRST_IN_VIEW = { firstInView: true };

function GroupLine({ row, tags, tagFilters, onTagClick }: { row: CategoryGroupRow; tags: readonly Tag[]; tagFilters: readonly string[]; onTagClick: (name: string) => void }) {
  return (
    <>
      <Description text={row.description} scroll={row.description.length >= LONG_DESCRIPTION_LENGTH} />
      <TagChips names={row.tags} tags={tags} onClick={onTagClick} filteredTags={tagFilters} />
    </>
  );
}

function CategoryGroupItem({
  group,
  tags,
  tagFilters,
  onTagClick,
  onDelete,
}: {
  group: CategoryGroup;
  tags: readonly Tag[];
  tagFilters: readonly string[];
  onTagClick: (name: string) => void;
  onDelete: (id: number, entry?: Entry) => void;
}) {
  const income = group.income;
  return (
    <div className="category-income-group rounded-lg border p-3">
      {income && (
        <div className="flex items-center justify-between gap-3">
          <div className="min-w-0">
            <div className="flex flex-wrap items-center gap-2">
              <span className="amount-positive font-extrabold whitespace-nowrap">{signedMoneyText(income.entry.amount, 'plus')}</span>
              <GroupLine row={income} tags={tags} tagFilters={tagFilters} onTagClick={onTagClick} />
              <span className="category-income-badge rounded px-1.5 text-xs">Kategoria</span>
            </div>
            <div className="history-date-line text-xs mt-0.5">
              {dateLine(displayText(income.entry.date), income.addedDateText)} · Saldo:{' '}
              <span className="whitespace-nowrap">{formatMoney(group.balance)}</span>
            </div>
          </div>
          <IconButton label="Usuń kategorię" name={group.name} icon="delete" kind="btn-icon-delete" onClick={() => onDelete(income.entry.id, income.entry)} />
        </div>
      )}
      {group.expenses.length > 0 && (
        <div className="mt-2">
          <div className="text-xs font-semibold uppercase">Wydatki:</div>
          {group.expenses.map((row, index) => (
            <div key={`${row.entry.id}:${index}`} className="flex items-center justify-between gap-3 mt-1">
              <div className="min-w-0 flex flex-wrap items-center gap-2">
                <span className="amount-negative font-semibold whitespace-nowrap">{signedMoneyText(row.entry.amount, 'minus')}</span>
                <Description text={row.description} scroll={row.description.length >= LONG_DESCRIPTION_LENGTH} />
                <span aria-hidden="true">•</span>
                <span className="history-date-line text-xs">{dateLine(displayText(row.entry.date), row.addedDateText)}</span>
                <TagChips names={row.tags} tags={tags} onClick={onTagClick} filteredTags={tagFilters} />
              </div>
              <IconButton label="Usuń wydatek" name={row.description} icon="delete" kind="btn-icon-delete" onClick={() => onDelete(row.entry.id, row.entry)} />
            </div>
          ))}
        </div>
      )}
    </div>
  );
}

function TagFilterPills({ names, tags, onRemove }: { names: readonly string[]; tags: readonly Tag[]; onRemove: (name: string) => void }) {
  const colorOf = useMemo(() => createTagColorLookup(tags), [tags]);
  return (
    <div className="history-tag-filters" role="group" aria-label="Aktywne filtry tagów">
      {names.map((name) => {
        const Icon = tagIconComponent(name);
        return (
          <span key={name} className="history-tag-filter" style={{ '--tag-color': colorOf(name) } as CSSProperties}>
            <Icon size={12} aria-hidden="true" />
            <span>{name}</span>
            <button type="button" aria-label={`Usuń filtr taga ${name}`} title={`Usuń filtr: ${name}`} onClick={() => onRemove(name)}>
              <X size={12} aria-hidden="true" />
            </button>
          </span>
        );
      })}
    </div>
  );
}

// Keys that stay with their row when rows come or go above it (an index in the key would
// draw every row again after an entry added at the top). Ids are unique only in practice: a
// repeated id is told apart by how many rows before it had the same one.
function rowKeysOf(rows: readonly HistoryRow[]): string[] {
  const seen = new Map<number, number>();
  return rows.map((row) => {
    const n = seen.get(row.entry.id) ?? 0;
    seen.set(row.entry.id, n + 1);
    return `${row.entry.id}:${n}`;
  });
}

/** The month's history: sorted, filtered, related entries under their parent, older categories grouped. */
export function HistoryCard({ dashboard, tags, ...actions }: HistoryCardProps) {
  const { history, filters, setSort, setQuery, setType, toggleTagFilter, clearFilters } = dashboard;
  const resetKey = `${dashboard.viewedMonth.year}-${dashboard.viewedMonth.month}|${filters.sort}|${filters.query}|${filters.type}|${filters.tagFilters.join('\u0000')}`;
  const { limit, more, listRef, sentinelRef, spacerRef, spacerHeight } = useGrowingLimit(
    history.rowCount,
    resetKey,
    HISTORY_ROWS_PAGE,
    FIRST_IN_VIEW,
  );
  const shownRows = useMemo(() => history.rowsUpTo(more ? limit : history.rowCount), [history, more, limit]);
  const rowKeys = useMemo(() => rowKeysOf(shownRows), [shownRows]);
  return (
    <div className="card p-5 history-card flex flex-col min-h-0 flex-1">
      <div className="history-header items-center justify-between">
        <div className="history-heading-group">
          <h2 className="text-lg font-extrabold">Historia</h2>
          {filters.tagFilters.length > 0 && (
            <TagFilterPills names={filters.tagFilters} tags={tags} onRemove={toggleTagFilter} />
          )}
        </div>
        <div className="history-controls">
          <SortMenu items={SORT_ITEMS} onSelect={(key) => setSort(key as HistorySort)} />
        </div>
      </div>
      <HistoryFilterBar
        query={filters.query}
        onQueryChange={setQuery}
        resultCount={history.resultCount}
        queryPlaceholder="Szukaj po opisie, dacie, kategorii lub tagu"
        type={filters.type}
        typeOptions={TYPE_OPTIONS}
        onTypeChange={(type) => setType(type as HistoryTypeFilter)}
      />
      <div ref={listRef} className="history-list mt-3 space-y-2 overflow-auto min-h-0 flex-1">
        {history.empty && (
          <div className="history-empty-state flex flex-col gap-3">
            <span>{history.empty === 'noEntries' ? EMPTY_MONTH_TEXT : NO_MATCHES_TEXT}</span>
            {history.showClearFilters && (
              <button type="button" className="btn btn-ghost" onClick={clearFilters}>
                Wyczyść filtry
              </button>
            )}
          </div>
        )}
        {history.groups.map((group) => (
          <CategoryGroupItem
            key={group.name}
            group={group}
            tags={tags}
            tagFilters={filters.tagFilters}
            onTagClick={toggleTagFilter}
            onDelete={actions.onDelete}
          />
        ))}
        {shownRows.map((row, index) => (
          <HistoryRowItem
            key={rowKeys[index]}
            row={row}
            tags={tags}
            tagFilters={filters.tagFilters}
            onTagClick={toggleTagFilter}
            {...actions}
          />
        ))}
        {spacerHeight > 0 && <div ref={spacerRef} className="history-rest" aria-hidden="true" style={{ height: spacerHeight }} />}
        {more && <div ref={sentinelRef} className="history-more" aria-hidden="true" style={{ height: 1 }} />}
      </div>
    </div>
  );
}

export default HistoryCard;
