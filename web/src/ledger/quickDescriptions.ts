// Saved quick descriptions: reading the stored list, the menu order, the quick add and the
// rules of the dialog that saves a description.
import { storedText } from '../foundation/plainValues';
import { DESC_PRESETS_KEY } from '../foundation/storageKeys';
import { evaluateAmountExpression, formatMoney, isUsableAmount } from '../foundation/amounts';
import { INVALID_DATE_MESSAGE, isUsableDateText } from '../foundation/dates';
import { createStoredList, isRecord, type StorageLike, type StoredList } from '../foundation/storedList';
import { comparePolishBase } from '../foundation/polishText';
import { type Entry, type EntryType } from '../foundation/records';

export interface DescriptionPreset {
  desc: string;
  lastAmount?: number;
  lastType?: EntryType;
}

export const DEFAULT_QUICK_DESCRIPTIONS = [
  'Paliwo',
  'Usługi',
  'Internet',
  'Serwisy streamingowe',
  'Prąd',
  'Gaz',
  'Abonament',
  'OC',
  'AC',
  'Jedzenie',
  'Elektronika',
] as const;

export function normalizeDescriptionPresets(value: unknown): DescriptionPreset[] {
  if (!Array.isArray(value)) return [];
  const result: DescriptionPreset[] = [];
  for (const item of value) {
    let preset: DescriptionPreset;
    if (typeof item === 'string') {
      preset = { desc: item };
    } else if (isRecord(item)) {
      preset = { desc: storedText(item.desc) };
      if (typeof item.lastAmount === 'number') preset.lastAmount = item.lastAmount;
      if (item.lastType === 'income' || item.lastType === 'expense') preset.lastType = item.lastType;
    } else {
      continue;
    }
    if (preset.desc !== '') result.push(preset);
  }
  return result;
}

/** The stored list, kept per budget; unreadable text is never overwritten by a write-back. */
export function createDescriptionPresetStore(storage?: StorageLike): StoredList<DescriptionPreset[]> {
  return createStoredList({
    key: DESC_PRESETS_KEY,
    parse: (items) => normalizeDescriptionPresets(items),
    fallback: () => [],
    storage,
  });
}

/** A preset adds an entry on click only when it remembers a non-zero amount and a type. */
export function presetHasAmount(preset: DescriptionPreset): boolean {
  return typeof preset.lastAmount === 'number' && preset.lastAmount !== 0 && preset.lastType !== undefined;
}

/** The menu's order: Polish collation ignoring case and accents. */
export function sortPresetsForMenu(presets: readonly DescriptionPreset[]): DescriptionPreset[] {
  return [...presets].sort((a, b) => comparePolishBase(a.desc, b.desc));
}

/** "+" / "-", the amount with two decimals and " zł" under a preset in the menu. */
export function presetAmountText(preset: DescriptionPreset): string {
  return `${preset.lastType === 'income' ? '+' : '-'}${formatMoney(preset.lastAmount ?? 0)}`;
}

export function deletePresetQuestion(desc: string): string {
  return `Czy na pewno chcesz usunąć zapisany opis \u201E${desc}\u201D?`;
}

/** Removes only the first preset (in storage order) with exactly this description. */
export function removePreset(presets: readonly DescriptionPreset[], desc: string): DescriptionPreset[] {
  const index = presets.findIndex((p) => p.desc === desc);
  if (index < 0) return [...presets];
  return [...presets.slice(0, index), ...presets.slice(index + 1)];
}

/** A negative amount is kept as its absolute value with the opposite type. */
function signedToPreset(amount: number, type: EntryType): { lastAmount: number; lastType: EntryType } {
  if (amount < 0) return { lastAmount: -amount, lastType: type === 'income' ? 'expense' : 'income' };
  return { lastAmount: amount, lastType: type };
}

/**
 * Sets the amount and type of a quick add on the first preset with the description, or appends
 * one. It remembers the entry as the ledger holds it (a negative amount is a positive expense), so
 * the next click adds the same entry.
 */
export function rememberPresetAmount(
  presets: readonly DescriptionPreset[],
  desc: string,
  amount: number,
  type: EntryType,
): DescriptionPreset[] {
  const remembered = { lastAmount: Math.abs(amount), lastType: amount < 0 ? ('expense' as const) : type };
  const index = presets.findIndex((p) => p.desc === desc);
  if (index < 0) return [...presets, { desc, ...remembered }];
  return presets.map((p, i) => (i === index ? { ...p, ...remembered } : p));
}

export interface QuickAddInput {
  desc: string;
  lastAmount: number;
  lastType: EntryType;
  date: string;
  tags: readonly string[];
  now: number;
  today: string;
}

export type QuickAddResult =
  | { ok: true; entry: Entry; message: string }
  | { ok: false; message: string };

/** The entry a click on a preset with an amount adds, and the confirmation to show. */
export function buildQuickAddEntry(input: QuickAddInput): QuickAddResult {
  if (!isUsableDateText(input.date)) return { ok: false, message: INVALID_DATE_MESSAGE };
  const entry: Entry = {
    id: input.now,
    amount: input.lastAmount,
    desc: input.desc,
    date: input.date,
    addedDate: input.today,
    type: input.lastType,
  };
  if (input.tags.length > 0) entry.tags = [...input.tags];
  // What the ledger will hold once normalised: a negative amount is a positive expense.
  const shownType: EntryType = input.lastAmount < 0 ? 'expense' : input.lastType;
  const sign = shownType === 'income' ? '+' : '-';
  return {
    ok: true,
    entry,
    message: `Dodano: ${sign}${formatMoney(Math.abs(input.lastAmount))} (${input.desc})`,
  };
}

export type PresetDialogType = EntryType | 'none';

/** The dialog that saves a description; `editedDesc` null means closed. */
export interface PresetDialogState {
  editedDesc: string | null;
  descText: string;
  amountText: string;
  type: PresetDialogType;
}

export const CLOSED_PRESET_DIALOG: PresetDialogState = { editedDesc: null, descText: '', amountText: '', type: 'expense' };

/** Opened from a preset without an amount, or from "Dalej" of the add popup. */
export function presetDialogForNewDescription(desc: string): PresetDialogState {
  return { editedDesc: desc, descText: '', amountText: '', type: 'expense' };
}

/** Opened by a preset's pencil. */
export function presetDialogForEdit(desc: string, lastAmount?: number, lastType?: EntryType): PresetDialogState {
  const hasAmount = lastAmount !== undefined && lastAmount !== null;
  return {
    editedDesc: desc,
    descText: '',
    amountText: hasAmount && lastAmount !== 0 ? String(lastAmount) : '',
    type: hasAmount ? (lastType ?? 'expense') : 'none',
  };
}

/** "Zapisz opis" is disabled while a typed amount does not evaluate to a usable amount. */
export function canSavePresetDialog(state: PresetDialogState): boolean {
  if (state.type === 'none' || state.amountText.trim() === '') return true;
  return isUsableAmount(evaluateAmountExpression(state.amountText));
}

export interface PresetDialogSave {
  presets: DescriptionPreset[];
  /** The text the entry form's description takes. */
  newDesc: string;
}

export function savePresetDialog(presets: readonly DescriptionPreset[], state: PresetDialogState): PresetDialogSave {
  const edited = state.editedDesc ?? '';
  const newDesc = state.descText.trim() || edited;
  let counted: { lastAmount: number; lastType: EntryType } | null = null;
  if (state.type !== 'none' && state.amountText.trim() !== '') {
    const evaluation = evaluateAmountExpression(state.amountText);
    if (evaluation.valid) counted = signedToPreset(evaluation.value, state.type);
  }
  const index = presets.findIndex((p) => p.desc === edited);
  let next: DescriptionPreset[];
  if (index < 0) {
    next = [...presets, counted ? { desc: newDesc, ...counted } : { desc: newDesc }];
  } else {
    const found = presets[index];
    let replaced: DescriptionPreset;
    if (state.type === 'none') replaced = { desc: newDesc };
    else if (counted) replaced = { desc: newDesc, ...counted };
    else replaced = { ...found, desc: newDesc };
    next = presets.map((p, i) => (i === index ? replaced : p));
  }
  return { presets: next, newDesc };
}
