import { ChevronDown, ChevronUp, Pencil, Plus, Trash2 } from 'lucide-react';
import { useMemo, useRef, useState, type FormEvent } from 'react';
import { appConfirmDeleteIfPresent } from '../foundation/dialogs';
import { Dropdown } from '../foundation/Dropdown';
import { ColorChooser, useSystemColorPicker } from '../foundation/ColorChooser';
import { useSyncedStoredList } from '../foundation/useSyncedStoredList';
import { tagIconComponent } from './tagIconComponent';
import { normalizeSavedTagColors, TAG_PALETTE } from './tagModel';
import { useGrowingCount } from '../foundation/useGrowingCount';
import { focusOnMount, useFocusReturn } from '../foundation/inlineFocus';
import {
  addSavedColor,
  addTag,
  canAddTag,
  canRenameTag,
  computeTagStats,
  createSavedTagColorStore,
  deleteSavedColorQuestion,
  deleteTagQuestion,
  isBuiltInTag,
  moveUserTag,
  removeSavedColor,
  sortTagStats,
  tagFigureTexts,
  TAG_NAME_MAX_LENGTH,
  TAG_SORT_OPTIONS,
  transactionCountLabel,
  type TagSortKey,
  type TagStat,
} from './tagPageRules';
import { type Entry, type SavedColor, type Tag } from '../foundation/records';

export interface TagManagerProps {
  tags: readonly Tag[];
  txs: readonly Entry[];
  onTagsChange: (tags: Tag[]) => void;
  onTagEdit: (oldName: string, tag: Tag) => void;
  onTagDelete: (name: string) => void;
}

/** Whose colour the system colour picker is choosing: the add form, or the tag being edited. */
type PickerTarget = { kind: 'new' } | { kind: 'edit'; name: string };

interface EditingTag {
  name: string;
  text: string;
  color: string;
}

const SWATCHES = TAG_PALETTE.slice(0, 8);
/** Cards drawn when the page opens, and how many more each time its end comes near. */
export const FIRST_TAG_CARDS = 60;
export const TAG_CARDS_CHUNK = 60;

function sameTarget(a: PickerTarget, b: PickerTarget): boolean {
  return a.kind === b.kind && (a.kind === 'new' || (b.kind === 'edit' && a.name === b.name));
}

function Figures({ stat }: { stat: TagStat }) {
  const texts = tagFigureTexts(stat);
  return (
    <div className="tag-figures mt-3 flex flex-wrap gap-2">
      <div>
        <div className="text-xs tag-muted">Przychody netto</div>
        <div className="font-semibold whitespace-nowrap amount-positive">{texts.income}</div>
      </div>
      <div>
        <div className="text-xs tag-muted">Wydatki</div>
        <div className="font-semibold whitespace-nowrap amount-negative">{texts.expenses}</div>
      </div>
      <div>
        <div className="text-xs tag-muted font-bold">Saldo kategorii</div>
        <div className={`font-semibold whitespace-nowrap ${texts.balanceNonNegative ? 'amount-positive' : 'amount-negative'}`}>{texts.balance}</div>
      </div>
    </div>
  );
}

/** The "tags" view: add, recolour, rename, reorder and delete tags, with per-tag figures. */
export function TagManager({ tags, txs, onTagsChange, onTagEdit, onTagDelete }: TagManagerProps) {
  const [savedColors, setSavedColors] = useSyncedStoredList(
    createSavedTagColorStore,
    'tag_custom_colors_sync',
    normalizeSavedTagColors,
  );
  const [newName, setNewName] = useState('');
  const [newColor, setNewColor] = useState(TAG_PALETTE[0]);
  const [sortKey, setSortKey] = useState<TagSortKey>('transactions');
  const [editing, setEditing] = useState<EditingTag | null>(null);
  // The card whose pencil takes the focus back when its editor closes (under its new name after a rename).
  const [editedName, setEditedName] = useState<string | null>(null);
  const editButtonRef = useFocusReturn<HTMLButtonElement>(editing !== null);
  const [pendingColor, setPendingColor] = useState<string | null>(null);
  const [pickerTarget, setPickerTarget] = useState<PickerTarget>({ kind: 'new' });
  const pickerTargetRef = useRef(pickerTarget);
  pickerTargetRef.current = pickerTarget;

  const openPicker = useSystemColorPicker((color, _done) => {
    setPendingColor(color);
    const target = pickerTargetRef.current;
    if (target.kind === 'new') setNewColor(color);
    else setEditing((e) => (e && e.name === target.name ? { ...e, color } : e));
  });

  const stats = useMemo(() => computeTagStats(tags, txs), [tags, txs]);
  const sorted = useMemo(() => sortTagStats(stats, sortKey), [stats, sortKey]);
  // Place of each user tag among the user tags, for the move buttons.
  const userTagPlaces = useMemo(() => {
    const places = new Map<string, number>();
    for (const t of tags) if (!isBuiltInTag(t.name) && !places.has(t.name)) places.set(t.name, places.size);
    return places;
  }, [tags]);
  const userTagCount = userTagPlaces.size;
  const { count: cardsShown, more: moreCards, endRef: cardsEndRef } = useGrowingCount(sorted.length, sortKey, {
    first: FIRST_TAG_CARDS,
    chunk: TAG_CARDS_CHUNK,
  });

  const submitNew = (event: FormEvent) => {
    event.preventDefault();
    const next = addTag(tags, newName, newColor);
    if (!next) return;
    onTagsChange(next);
    setNewName('');
    setNewColor(TAG_PALETTE[0]);
  };

  const saveColor = () => {
    if (!pendingColor) return;
    setSavedColors((list) => addSavedColor(list, pendingColor));
    setPendingColor(null);
  };

  const deleteSaved = async (color: SavedColor) => {
    const confirmed = await appConfirmDeleteIfPresent(deleteSavedColorQuestion(color));
    if (confirmed) setSavedColors((list) => removeSavedColor(list, color.value));
  };

  const colorChoice = (target: PickerTarget, color: string, onColor: (c: string) => void, tagName?: string) => (
    <ColorChooser
      color={color}
      onColor={onColor}
      swatches={SWATCHES}
      canSaveColor={pendingColor !== null && sameTarget(pickerTarget, target)}
      savedColors={savedColors}
      onSaveColor={saveColor}
      onDeleteSaved={(c) => void deleteSaved(c)}
      onOpenPicker={(button) => {
        setPickerTarget(target);
        pickerTargetRef.current = target;
        openPicker(button, color);
      }}
      customColorLabel={tagName ? `Wybierz własny kolor kategorii ${tagName}` : 'Wybierz własny kolor kategorii'}
    />
  );

  const move = (name: string, step: -1 | 1) => {
    const next = moveUserTag(tags, name, step);
    if (!next) return;
    onTagsChange(next);
    setSortKey('user');
  };

  const remove = async (name: string) => {
    if (isBuiltInTag(name)) return;
    const confirmed = await appConfirmDeleteIfPresent(deleteTagQuestion(name));
    if (confirmed) onTagDelete(name);
  };

  const saveEdit = () => {
    if (!editing || !canRenameTag(tags, editing.name, editing.text)) return;
    onTagEdit(editing.name, { name: editing.text.trim(), color: editing.color });
    setEditedName(editing.text.trim());
    setEditing(null);
  };

  return (
    <div className="tag-manager space-y-6">
      <form className="card p-5 tag-add-form" onSubmit={submitNew}>
        <label className="block">
          <span className="text-lg font-extrabold">Nowa kategoria</span>
          <div className="mt-3 flex flex-wrap items-center gap-3">
            <input
              className="input tag-name-input"
              placeholder="Nazwa kategorii"
              maxLength={TAG_NAME_MAX_LENGTH}
              value={newName}
              onChange={(event) => setNewName(event.target.value)}
            />
            <button type="submit" className="btn btn-green flex items-center gap-2" disabled={!canAddTag(tags, newName)}>
              <Plus size={16} aria-hidden="true" />
              Dodaj kategorię
            </button>
          </div>
        </label>
        <div className="mt-3 text-sm">Wybierz kolor:</div>
        <div className="mt-2">{colorChoice({ kind: 'new' }, newColor, setNewColor)}</div>
      </form>

      <div className="tag-sort-row flex items-center justify-end gap-3">
        <span className="text-sm">Sortuj według</span>
        <Dropdown
          label="Sortuj według"
          ariaLabel="Sortuj według"
          nameWithChoice
          value={sortKey}
          items={TAG_SORT_OPTIONS.map((o) => ({ key: o.value, text: o.label }))}
          onChange={(key) => setSortKey(key as TagSortKey)}
        />
      </div>

      <div className="tag-cards grid gap-4 md:grid-cols-2 xl:grid-cols-3">
        {sorted.slice(0, cardsShown).map((stat) => {
          const { tag } = stat;
          const Icon = tagIconComponent(tag.name);
          const builtIn = isBuiltInTag(tag.name);
          const userIndex = userTagPlaces.get(tag.name) ?? -1;
          if (editing && editing.name === tag.name) {
            return (
              <div key={tag.name} className="card p-4 tag-card is-editing">
                <div className="font-bold">Edytuj kategorię</div>
                <input
                  ref={focusOnMount}
                  className="input mt-2 w-full"
                  aria-label="Nazwa kategorii"
                  maxLength={TAG_NAME_MAX_LENGTH}
                  value={editing.text}
                  onChange={(event) => setEditing({ ...editing, text: event.target.value })}
                />
                <div className="mt-3">
                  {colorChoice({ kind: 'edit', name: tag.name }, editing.color, (color) => setEditing((e) => (e ? { ...e, color } : e)), tag.name)}
                </div>
                <div className="mt-3 flex gap-2">
                  <button type="button" className="btn btn-green" disabled={!canRenameTag(tags, editing.name, editing.text)} onClick={saveEdit}>
                    Zapisz zmiany
                  </button>
                  <button type="button" className="btn btn-ghost" onClick={() => setEditing(null)}>
                    Anuluj
                  </button>
                </div>
              </div>
            );
          }
          return (
            <div key={tag.name} className="card p-4 tag-card">
              <div className="flex items-start justify-between gap-2">
                <div className="min-w-0">
                  <h2 className="tag-card-title flex items-center gap-2 font-bold" style={{ color: tag.color }}>
                    <Icon size={16} aria-hidden="true" />
                    <span className="truncate">{tag.name}</span>
                  </h2>
                  <div className="text-xs tag-muted mt-0.5">{transactionCountLabel(stat.count)}</div>
                </div>
                {!builtIn && (
                  <div className="tag-card-actions flex shrink-0 items-center gap-1">
                    <button
                      type="button"
                      className="btn btn-icon-action"
                      title={`Przenieś kategorię ${tag.name} wyżej`}
                      aria-label={`Przenieś kategorię ${tag.name} wyżej`}
                      disabled={userIndex <= 0}
                      onClick={() => move(tag.name, -1)}
                    >
                      <ChevronUp size={15} aria-hidden="true" />
                    </button>
                    <button
                      type="button"
                      className="btn btn-icon-action"
                      title={`Przenieś kategorię ${tag.name} niżej`}
                      aria-label={`Przenieś kategorię ${tag.name} niżej`}
                      disabled={userIndex < 0 || userIndex >= userTagCount - 1}
                      onClick={() => move(tag.name, 1)}
                    >
                      <ChevronDown size={15} aria-hidden="true" />
                    </button>
                    <button
                      ref={tag.name === editedName ? editButtonRef : undefined}
                      type="button"
                      className="btn btn-icon-action btn-icon-edit"
                      title={`Edytuj kategorię ${tag.name}`}
                      aria-label={`Edytuj kategorię ${tag.name}`}
                      onClick={() => {
                        setEditing({ name: tag.name, text: tag.name, color: tag.color });
                        setEditedName(tag.name);
                        setPendingColor(null);
                      }}
                    >
                      <Pencil size={15} aria-hidden="true" />
                    </button>
                    <button
                      type="button"
                      className="btn btn-icon-action btn-icon-delete"
                      title={`Usuń kategorię ${tag.name}`}
                      aria-label={`Usuń kategorię ${tag.name}`}
                      onClick={() => void remove(tag.name)}
                    >
                      <Trash2 size={15} aria-hidden="true" />
                    </button>
                  </div>
                )}
              </div>
              <Figures stat={stat} />
            </div>
          );
        })}
      </div>
      {moreCards && <div ref={cardsEndRef} className="tag-cards-more" aria-hidden="true" style={{ height: 1 }} />}
    </div>
  );
}

export default TagManager;
