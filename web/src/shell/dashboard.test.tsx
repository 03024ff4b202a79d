import { act, cleanup, fireEvent, render, screen, within } from '@testing-library/react';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { AppShell } from './AppShell';
import type { LedgerState } from '../ledger/useLedgerState';
import { flushPendingWrites } from '../foundation/pendingWrites';
import { resetWriteGuard, WRITE_REFUSED_MESSAGE } from '../foundation/writeGuard';
import { type Entry } from '../foundation/records';
vi.mock('react-chartjs-2', () => import('../foundation/chartDoubles'));

// The application itself hosts the view, so the ledger runs its effects at their steps of the
// start-up order; the dialog host is left out so that the tests answer the dialogs.
const app = vi.hoisted(() => ({ ledger: undefined as unknown as LedgerState }));
vi.mock('../ledger/useLedgerState', async (importOriginal) => {
  const actual = await importOriginal<typeof import('../ledger/useLedgerState')>();
  return {
    ...actual,
    useLedgerState: (...args: Parameters<typeof actual.useLedgerState>) => (app.ledger = actual.useLedgerState(...args)),
  };
});
vi.mock('../foundation/DialogHost', () => ({ DialogHost: () => null }));

function renderApp() {
  return render(
    <AppShell
      activeAccountId="default"
      onSwitchAccount={() => {}}
      disableEntryAnimation={false}
      sidebarExpanded={false}
      setSidebarExpanded={() => {}}
    />,
  );
}

let alerts: string[];

function mount(stored: Record<string, unknown> = {}) {
  for (const [key, value] of Object.entries(stored)) window.localStorage.setItem(key, JSON.stringify(value));
  return renderApp();
}

function stored(key: string): unknown {
  return JSON.parse(window.localStorage.getItem(key) ?? 'null');
}

const amountField = () => screen.getByRole('textbox', { name: /Kwota transakcji|Seria kwot transakcji/ });
const type = (el: HTMLElement, value: string) => fireEvent.change(el, { target: { value } });
const click = (name: string | RegExp) => fireEvent.click(screen.getByRole('button', { name }));
const rows = () => Array.from(document.querySelectorAll('.history-item')) as HTMLElement[];
const rowTexts = () => rows().map((r) => r.querySelector('.history-row')!.textContent);

beforeEach(() => {
  vi.useFakeTimers({ toFake: ['Date'] });
  vi.setSystemTime(new Date(2025, 2, 15, 12, 0, 0));
  window.localStorage.clear();
  resetWriteGuard();
  alerts = [];
  window.appAlert = vi.fn(async (text?: unknown) => {
    alerts.push(String(text));
  });
  window.appConfirmDelete = vi.fn(async () => true);
});

afterEach(() => {
  cleanup();
  vi.useRealTimers();
  delete window.appAlert;
  delete window.appConfirmDelete;
});

describe('entry form', () => {
  it('adds an evaluated expense at the head, shows it in the month and clears the fields', () => {
    mount({ 'kstv.txs': [{ id: 1, amount: 5, desc: 'Stary', date: '2025-03-02', type: 'income' }] });
    type(amountField(), '12,50+7');
    type(screen.getByPlaceholderText('Opis'), '  Kawa  ');
    click('Dodaj wydatek');
    expect(rowTexts()[0]).toContain('-19.50 zł');
    expect(rowTexts()[0]).toContain('Kawa');
    expect((stored('kstv.txs') as Entry[])[0]).toEqual({
      id: Date.now(),
      amount: 19.5,
      desc: '  Kawa  ',
      date: '2025-03-15',
      addedDate: '2025-03-15',
      type: 'expense',
    });
    expect((amountField() as HTMLInputElement).value).toBe('');
    expect((screen.getByPlaceholderText('Opis') as HTMLInputElement).value).toBe('');
  });

  it.each([
    ['', 'Podaj poprawną kwotę.'],
    ['5/0', 'Nie można dzielić przez zero.'],
    ['abc', 'Podaj poprawne działanie.'],
    ['3-3', 'Kwota nie może wynosić 0.'],
  ])('refuses %j with %j and keeps the text', (text, message) => {
    mount();
    type(amountField(), text);
    click('Dodaj przychód');
    expect(alerts).toEqual([message]);
    expect(app.ledger.entries).toEqual([]);
    expect((amountField() as HTMLInputElement).value).toBe(text);
  });

  it.each([
    ['a single entry', false, '12,50'],
    ['a series', true, '+2-5'],
  ])('refused by a full storage, %s leaves the history as stored and the form as typed', (_name, series, typed) => {
    mount({ 'kstv.txs': [{ id: 1, amount: 5, desc: 'Stary', date: '2025-03-02', type: 'income' }] });
    if (series) fireEvent.click(screen.getByRole('checkbox', { name: /Tryb wielokrotny/ }));
    type(amountField(), typed);
    type(screen.getByPlaceholderText('Opis'), 'Kawa');
    const setItem = vi.spyOn(Storage.prototype, 'setItem').mockImplementation(function (this: Storage, key: string) {
      if (key === 'kstv.txs') throw new DOMException('full', 'QuotaExceededError');
    });
    click('Dodaj wydatek');
    act(() => flushPendingWrites());
    setItem.mockRestore();
    expect(alerts).toEqual([WRITE_REFUSED_MESSAGE]);
    expect(rowTexts()).toHaveLength(1);
    expect(rowTexts()[0]).toContain('Stary');
    expect(stored('kstv.txs')).toEqual([{ id: 1, amount: 5, desc: 'Stary', date: '2025-03-02', type: 'income' }]);
    expect((amountField() as HTMLInputElement).value).toBe(typed);
    expect((screen.getByPlaceholderText('Opis') as HTMLInputElement).value).toBe('Kawa');
  });

  it('keeps the rows already drawn when an entry comes in above them', () => {
    mount({
      'kstv.txs': [
        { id: 1, amount: 5, desc: 'Stary', date: '2025-03-02', type: 'expense' },
        { id: 2, amount: 7, desc: 'Starszy', date: '2025-03-01', type: 'expense' },
      ],
    });
    const before = rows();
    type(amountField(), '3');
    click('Dodaj wydatek');
    const after = rows();
    expect(after).toHaveLength(3);
    expect(after.slice(1)).toEqual(before);
    after.slice(1).forEach((row, i) => expect(row).toBe(before[i]));
  });

  it('refuses an entry without a usable date', () => {
    const { container } = mount();
    type(amountField(), '10');
    fireEvent.change(container.querySelector('input[type="date"]')!, { target: { value: '' } });
    click('Dodaj wydatek');
    expect(alerts).toEqual(['Podaj poprawną datę.']);
    expect(app.ledger.entries).toEqual([]);
  });

  it('gives new entries ids no entry has, so deleting one leaves the older entry', async () => {
    const now = Date.now();
    mount({
      'kstv.txs': [{ id: now, amount: 5, desc: 'Stary', date: '2025-03-02', type: 'income' }],
      desc_custom_presets: [{ desc: 'Bilety', lastAmount: 3, lastType: 'expense' }],
    });
    type(amountField(), '7');
    click('Dodaj wydatek');
    click('Wybierz zapisany opis');
    click(/^Bilety/);
    expect(app.ledger.entries.map((e) => e.id)).toEqual([now + 2, now + 1, now]);
    await act(async () => click('Usuń wpis Wydatek'));
    await act(async () => click('Usuń wpis Bilety'));
    expect(app.ledger.entries.map((e) => e.desc)).toEqual(['Stary']);
  });

  it('turns a negative income into an expense', () => {
    mount();
    type(amountField(), '-20');
    click('Dodaj przychód');
    expect(app.ledger.entries[0]).toMatchObject({ amount: 20, type: 'expense' });
    expect(app.ledger.entries[0].netAmount).toBeUndefined();
  });

  it('adds a +/- series as one folded row with its related entries under it, keeping the single amount', () => {
    mount();
    type(amountField(), '99');
    fireEvent.click(screen.getByRole('checkbox', { name: 'Tryb wielokrotny' }));
    expect(screen.getByText(/Przed każdą kwotą wpisz \+/)).toBeTruthy();
    type(amountField(), ' + 2,5 -1');
    click('Dodaj wydatek');
    expect(alerts).toEqual([]);
    expect(rows()).toHaveLength(1);
    expect(rowTexts()[0]).toContain('+1.50 zł');
    expect(rowTexts()[0]).toContain('Seria 1');
    const children = Array.from(rows()[0].querySelectorAll('.history-child-row')).map((c) => c.textContent);
    expect(children).toEqual([
      expect.stringContaining('+2.50 zł'),
      expect.stringContaining('-1.00 zł'),
    ]);
    expect(children[0]).toContain('Uwzględniono w kwocie głównej');
    expect((amountField() as HTMLInputElement).value).toBe('');
    fireEvent.click(screen.getByRole('checkbox', { name: 'Tryb wielokrotny' }));
    expect((amountField() as HTMLInputElement).value).toBe('99');
  });
});

describe('quick descriptions', () => {
  it('adds an entry from a preset with an amount and remembers a new description through the dialog', () => {
    mount({
      desc_custom_presets: ['Czynsz', { desc: 'Paliwo', lastAmount: 250, lastType: 'expense' }, { desc: '' }],
    });
    click('Wybierz zapisany opis');
    const menu = document.querySelector('.quick-description-menu') as HTMLElement;
    const presets = Array.from(menu.querySelectorAll('.quick-description-content')).map((b) => b.textContent);
    expect(presets).toEqual(['Czynsz', 'Paliwo-250.00 zł']);
    fireEvent.click(within(menu).getByTitle('Paliwo'));
    expect(alerts).toEqual(['Dodano: -250.00 zł (Paliwo)']);
    expect(app.ledger.entries[0]).toMatchObject({ amount: 250, desc: 'Paliwo', type: 'expense', date: '2025-03-15' });

    // A description without an amount opens the dialog; saving it with an amount and income type.
    click('Wybierz zapisany opis');
    fireEvent.click(screen.getByTitle('Czynsz'));
    expect(screen.getByRole('dialog', { name: 'Nowa transakcja' })).toBeTruthy();
    type(screen.getByRole('textbox', { name: 'Kwota opisu' }), '2*15');
    click('Przychód');
    click('Zapisz opis');
    expect(stored('desc_custom_presets')).toEqual([
      { desc: 'Czynsz', lastAmount: 30, lastType: 'income' },
      { desc: 'Paliwo', lastAmount: 250, lastType: 'expense' },
    ]);
    expect((screen.getByPlaceholderText('Opis') as HTMLInputElement).value).toBe('Czynsz');
    expect(app.ledger.entries).toHaveLength(1);
  });

  it('the description dialog starts on its amount field, or on its first field while it has no amount', () => {
    mount({ desc_custom_presets: ['Czynsz', { desc: 'Paliwo', lastAmount: 250, lastType: 'expense' }] });
    const editOf = (name: string) => {
      click('Wybierz zapisany opis');
      const item = screen.getByTitle(name).closest('.quick-description-row') as HTMLElement;
      fireEvent.click(within(item).getByRole('button', { name: 'Edytuj nazwę opisu' }));
      return screen.getByRole('dialog', { name: 'Nowa transakcja' });
    };
    let dialog = editOf('Paliwo');
    expect(document.activeElement).toBe(within(dialog).getByRole('textbox', { name: 'Kwota opisu' }));
    click('Anuluj');
    dialog = editOf('Czynsz');
    expect(within(dialog).getByRole('textbox', { name: 'Kwota opisu' })).toHaveProperty('disabled', true);
    expect(document.activeElement).toBe(within(dialog).getByRole('textbox', { name: /Opis/ }));
  });

  it('keeps a negative amount as its absolute value with the opposite type', () => {
    mount();
    type(screen.getByPlaceholderText('Opis'), 'Zwrot VAT');
    click('Wybierz zapisany opis');
    click('Dodaj własny (z transakcją)');
    click('Dalej');
    type(screen.getByRole('textbox', { name: 'Kwota opisu' }), '-40');
    click('Zapisz opis');
    expect(stored('desc_custom_presets')).toEqual([{ desc: 'Zwrot VAT', lastAmount: 40, lastType: 'income' }]);
  });
});

describe('month history', () => {
  const seed = {
    'kstv.tags': [{ name: 'Kawa', color: '#3b82f6' }],
    'kstv.txs': [
      { id: 1, amount: 12, desc: 'Latte', date: '2025-03-10', type: 'expense', tags: ['Kawa'] },
      { id: 2, amount: 3000, desc: 'Pensja', date: '2025-03-01', type: 'income', tags: ['Wynagrodzenie'] },
      { id: 3, amount: 80, desc: 'Obiad', date: '2025-03-05', type: 'expense', tags: ['Jedzenie', 'kawa'] },
      { id: 4, amount: 50, desc: 'Luty', date: '2025-02-20', type: 'expense' },
    ],
  };

  it('shows the viewed month and steps to the previous month and back', () => {
    mount(seed);
    expect(screen.getByText('marzec 2025')).toBeTruthy();
    expect(rowTexts().map((t) => t!.split(' zł')[0])).toEqual(['-12.00', '-80.00', '+3000.00']);
    click('Poprzedni miesiąc');
    expect(screen.getByText('luty 2025')).toBeTruthy();
    expect(rowTexts()).toEqual([expect.stringContaining('Luty')]);
    click('Poprzedni miesiąc');
    expect(screen.getByText('Brak wpisów w tym miesiącu')).toBeTruthy();
    click('Następny miesiąc');
    click('Następny miesiąc');
    expect(rows()).toHaveLength(3);
  });

  it('filters by text, type and tag chip, and clears the filters', () => {
    mount(seed);
    type(screen.getByRole('searchbox'), 'obi');
    expect(rowTexts()).toEqual([expect.stringContaining('Obiad')]);
    expect(screen.getByText('Wyniki: 1')).toBeTruthy();
    type(screen.getByRole('searchbox'), '');

    click('Filtruj typ wpisu');
    fireEvent.click(screen.getByRole('option', { name: 'Przychody' }));
    expect(rowTexts()).toEqual([expect.stringContaining('Pensja')]);
    click('Filtruj typ wpisu');
    fireEvent.click(screen.getByRole('option', { name: 'Wszystkie typy' }));

    // The chip "kawa" of "Obiad" filters for "Kawa" too.
    const chip = within(rows()[1]).getByRole('button', { name: 'kawa' });
    fireEvent.click(chip);
    expect(rowTexts()).toEqual([expect.stringContaining('Latte'), expect.stringContaining('Obiad')]);
    expect(within(rows()[0]).getByRole('button', { name: 'Kawa' }).getAttribute('aria-pressed')).toBe('true');
    const pills = screen.getByRole('group', { name: 'Aktywne filtry tagów' });
    expect(pills.textContent).toBe('kawa');

    type(screen.getByRole('searchbox'), 'nic takiego');
    expect(screen.getByText('Nie znaleziono pasujących wpisów')).toBeTruthy();
    click('Wyczyść filtry');
    expect(rows()).toHaveLength(3);
    expect(screen.queryByRole('group', { name: 'Aktywne filtry tagów' })).toBeNull();
  });
});

describe('older category groups', () => {
  it('draw the income with the balance and each expense with its date before its tags; deleting an expense raises the balance', async () => {
    mount({
      'kstv.categories': [
        { id: 9, name: 'Wakacje', initialAmount: 500, expenses: [{ id: 31, amount: 120, desc: 'Hotel', date: '2025-03-04' }] },
      ],
      'kstv.txs': [
        { id: 30, amount: 500, desc: 'Wakacje', date: '2025-03-04', type: 'income' },
        { id: 31, amount: 120, desc: 'Hotel', date: '2025-03-04', type: 'expense', tags: ['Dom'] },
      ],
    });
    const group = () => document.querySelector('.category-income-group')!;
    expect(group().textContent).toContain('+500.00 złWakacjeKategoria2025-03-04 · Saldo: 380.00 zł');
    expect(group().textContent).toContain('Wydatki:-120.00 złHotel•2025-03-04Dom');
    await act(async () => click('Usuń wydatek Hotel'));
    expect(group().textContent).toContain('Saldo: 500.00 zł');
    expect(app.ledger.entries.map((e) => e.id)).toEqual([30]);
  });
});

describe('editing and deleting', () => {
  it('makes an expense an income with "+60" and attaches a related entry', () => {
    mount({ 'kstv.txs': [{ id: 1, amount: 50, desc: 'Zakupy', date: '2025-03-10', type: 'expense' }] });
    click('Edytuj wpis Zakupy');
    const dialog = screen.getByRole('dialog', { name: 'Edytuj wpis' });
    const amount = within(dialog).getByRole('textbox', { name: 'Kwota' }) as HTMLInputElement;
    expect(amount.value).toBe('-50');
    type(amount, '+60');
    type(within(dialog).getByRole('textbox', { name: 'Kwota powiązanego wpisu' }), '10');
    fireEvent.click(within(dialog).getByRole('button', { name: 'Dodaj' }));
    // "Dodaj" stores the related entry at once (a refund of an expense by default).
    expect(app.ledger.entries[1]).toMatchObject({ parentTxId: 1, amount: 10, type: 'income', desc: 'Zwrot: Zakupy' });
    fireEvent.click(within(dialog).getByRole('button', { name: 'Zapisz' }));
    expect(alerts).toEqual(['Zapisano zmiany.']);
    expect(screen.queryByRole('dialog', { name: 'Edytuj wpis' })).toBeNull();
    expect(app.ledger.entries[0]).toMatchObject({ id: 1, amount: 60, type: 'income', netAmount: 60 });
    expect(rowTexts()[0]).toContain('+70.00 zł');
    expect(rows()[0].querySelector('.history-child-row')!.textContent).toContain('+10.00 zł');
  });

  it('keeps Escape inside the dialog and Tab within its controls', () => {
    mount({ 'kstv.txs': [{ id: 1, amount: 50, desc: 'Zakupy', date: '2025-03-10', type: 'expense' }] });
    click('Edytuj wpis Zakupy');
    const dialog = screen.getByRole('dialog', { name: 'Edytuj wpis' });
    expect(document.activeElement).toBe(within(dialog).getByRole('textbox', { name: 'Kwota' }));
    const escape = new KeyboardEvent('keydown', { key: 'Escape', bubbles: true, cancelable: true });
    act(() => {
      document.activeElement!.dispatchEvent(escape);
    });
    expect(escape.defaultPrevented).toBe(true);
    within(dialog).getByRole('button', { name: 'Zapisz' }).focus();
    fireEvent.keyDown(document.activeElement!, { key: 'Tab' });
    expect(document.activeElement).toBe(within(dialog).getByRole('textbox', { name: 'Kwota' }));
  });

  it('deletes after the confirmation, and not when declined', async () => {
    mount({
      'kstv.txs': [
        { id: 1, amount: 50, desc: 'Zakupy', date: '2025-03-10', type: 'expense' },
        { id: 2, amount: 5, desc: 'Kawa', date: '2025-03-11', type: 'expense' },
      ],
    });
    window.appConfirmDelete = vi.fn(async () => false);
    await act(async () => click('Usuń wpis Zakupy'));
    expect(rows()).toHaveLength(2);
    window.appConfirmDelete = vi.fn(async () => true);
    await act(async () => click('Usuń wpis Zakupy'));
    expect(rowTexts()).toEqual([expect.stringContaining('Kawa')]);
    expect((stored('kstv.txs') as Entry[]).map((e) => e.id)).toEqual([2]);
  });
});
