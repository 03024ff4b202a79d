import { describe, expect, it } from 'vitest';
import {
  buildQuickAddEntry,
  canSavePresetDialog,
  normalizeDescriptionPresets,
  presetAmountText,
  presetDialogForEdit,
  presetDialogForNewDescription,
  presetHasAmount,
  rememberPresetAmount,
  removePreset,
  savePresetDialog,
  sortPresetsForMenu,
  type DescriptionPreset,
} from './quickDescriptions';
import { INVALID_DATE_MESSAGE } from '../foundation/dates';

const stored = normalizeDescriptionPresets([
  'Czynsz',
  { desc: 'Paliwo', lastAmount: 250, lastType: 'expense' },
  { desc: '' },
  { desc: 'Kino', lastAmount: '20', lastType: 'x' },
  null,
  7,
]);

describe('stored presets', () => {
  it('read texts and records, drop blanks and what is not a preset', () => {
    expect(stored).toEqual([{ desc: 'Czynsz' }, { desc: 'Paliwo', lastAmount: 250, lastType: 'expense' }, { desc: 'Kino' }]);
    expect(normalizeDescriptionPresets({ desc: 'x' })).toEqual([]);
  });

  it('show sorted in the menu; only a preset with an amount shows it', () => {
    expect(sortPresetsForMenu(stored).map((p) => p.desc)).toEqual(['Czynsz', 'Kino', 'Paliwo']);
    expect(stored.map(presetHasAmount)).toEqual([false, true, false]);
    expect(presetAmountText(stored[1])).toBe('-250.00 zł');
  });

  it('deleting removes only the first of two equal descriptions', () => {
    const list: DescriptionPreset[] = [{ desc: 'A', lastAmount: 1, lastType: 'income' }, { desc: 'A' }];
    expect(removePreset(list, 'A')).toEqual([{ desc: 'A' }]);
  });
});

describe('quick add', () => {
  it('adds the remembered amount on the form date and says so', () => {
    const result = buildQuickAddEntry({
      desc: 'Paliwo', lastAmount: 250, lastType: 'expense', date: '2025-03-07', tags: ['Transport'], now: 42, today: '2025-03-08',
    });
    expect(result).toEqual({
      ok: true,
      entry: { id: 42, amount: 250, desc: 'Paliwo', date: '2025-03-07', addedDate: '2025-03-08', type: 'expense', tags: ['Transport'] },
      message: 'Dodano: -250.00 zł (Paliwo)',
    });
  });

  it('refuses a form without a usable date', () => {
    expect(buildQuickAddEntry({ desc: 'P', lastAmount: 1, lastType: 'income', date: '', tags: [], now: 1, today: '2025-03-08' }))
      .toEqual({ ok: false, message: INVALID_DATE_MESSAGE });
  });

  it('remembers the amount on the first matching preset or appends one', () => {
    expect(rememberPresetAmount(stored, 'Kino', 30, 'income')[2]).toEqual({ desc: 'Kino', lastAmount: 30, lastType: 'income' });
    expect(rememberPresetAmount([], 'Bilety', 12.5, 'expense')).toEqual([{ desc: 'Bilety', lastAmount: 12.5, lastType: 'expense' }]);
    // An older negative amount adds a positive expense; the preset then remembers that entry.
    for (const type of ['expense', 'income'] as const) {
      expect(rememberPresetAmount(stored, 'Paliwo', -50, type)[1]).toEqual({ desc: 'Paliwo', lastAmount: 50, lastType: 'expense' });
    }
  });
});

describe('the preset dialog', () => {
  it('opens from the pencil with the remembered amount, or as "Bez kwoty" without one', () => {
    expect(presetDialogForEdit('Paliwo', 250, 'expense')).toEqual({ editedDesc: 'Paliwo', descText: '', amountText: '250', type: 'expense' });
    expect(presetDialogForEdit('Czynsz')).toMatchObject({ amountText: '', type: 'none' });
  });

  it.each([
    ['Paliwo to "Bez kwoty"', 'Paliwo', { descText: '', amountText: '', type: 'none' }, { desc: 'Paliwo' }, 1],
    ['Kino to Kino 3D with 2*15 as income', 'Kino', { descText: 'Kino 3D', amountText: '2*15', type: 'income' }, { desc: 'Kino 3D', lastAmount: 30, lastType: 'income' }, 2],
    ['Paliwo renamed without an amount keeps its amount', 'Paliwo', { descText: ' Diesel ', amountText: '', type: 'expense' }, { desc: 'Diesel', lastAmount: 250, lastType: 'expense' }, 1],
    ['Bilety is appended without an amount', 'Bilety', { descText: '', amountText: '', type: 'expense' }, { desc: 'Bilety' }, 3],
    ['a negative amount is kept positive with the opposite type', 'Kino', { descText: '', amountText: '-40', type: 'expense' }, { desc: 'Kino', lastAmount: 40, lastType: 'income' }, 2],
  ] as const)('%s', (_name, edited, fields, expected, index) => {
    const result = savePresetDialog(stored, { ...presetDialogForNewDescription(edited), ...fields });
    expect(result.presets[index]).toEqual(expected);
    expect(result.newDesc).toBe(expected.desc);
  });

  it('cannot be saved with an amount of 0 or a broken expression unless "Bez kwoty"', () => {
    const state = presetDialogForNewDescription('X');
    expect(canSavePresetDialog({ ...state, amountText: '0' })).toBe(false);
    expect(canSavePresetDialog({ ...state, amountText: '5/0' })).toBe(false);
    expect(canSavePresetDialog({ ...state, amountText: '5/0', type: 'none' })).toBe(true);
    expect(canSavePresetDialog({ ...state, amountText: ' ' })).toBe(true);
  });
});
