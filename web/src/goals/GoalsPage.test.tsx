import { act, cleanup, fireEvent, render, screen, within } from '@testing-library/react';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { emitAppEvent, onAppEvent } from '../foundation/events';
import type { Entry } from '../foundation/records';
import { onWriteRefused, resetWriteGuard, WRITE_REFUSED_MESSAGE } from '../foundation/writeGuard';
import type { Goal } from './goal';
import { FIRST_GOAL_CARDS, GOAL_CARDS_CHUNK, GoalsPage } from './GoalsPage';

const NOON_31_JAN = new Date(2026, 0, 31, 12);
let goalsSyncs = 0;
let offSync: () => void = () => {};
let alerts: string[] = [];

const goal = (id: number, fields: Partial<Goal> = {}): Goal => ({
  id,
  name: `Cel ${id}`,
  targetAmount: 1000,
  currentAmount: 0,
  deadline: '2026-12-31',
  createdAt: '2026-01-01',
  color: '#8B5CF6',
  ...fields,
});

function stored<T>(key: string): T {
  return JSON.parse(window.localStorage.getItem(key) ?? 'null') as T;
}

function openPage(data: Record<string, unknown> = {}, props: Parameters<typeof GoalsPage>[0] = {}) {
  for (const [key, value] of Object.entries(data)) {
    window.localStorage.setItem(key, typeof value === 'string' ? value : JSON.stringify(value));
  }
  return render(<GoalsPage now={() => NOON_31_JAN} {...props} />);
}

const click = (name: string | RegExp, scope: HTMLElement = document.body) =>
  fireEvent.click(within(scope).getByRole('button', { name }));
const type = (placeholder: string, value: string, scope: HTMLElement = document.body) =>
  fireEvent.change(within(scope).getByPlaceholderText(placeholder), { target: { value } });
const card = (name: string) =>
  Array.from(document.querySelectorAll<HTMLElement>('.goal-card')).find((c) => c.querySelector('.goal-name')?.textContent === name)!;
const statValue = (label: string) =>
  Array.from(document.querySelectorAll('.goal-stat-row')).find((r) => r.firstChild?.textContent === label)?.lastChild?.textContent;

beforeEach(() => {
  window.localStorage.clear();
  resetWriteGuard();
  vi.spyOn(console, 'log').mockImplementation(() => {});
  goalsSyncs = 0;
  offSync = onAppEvent('goals_sync', () => (goalsSyncs += 1));
  alerts = [];
  window.appAlert = vi.fn(async (text?: unknown) => {
    alerts.push(String(text));
  });
  window.appConfirmDelete = vi.fn(async () => true);
});
afterEach(() => {
  cleanup();
  offSync();
  delete window.appAlert;
  delete window.appConfirmDelete;
  vi.restoreAllMocks();
});

describe('GoalsPage', () => {
  it('shows imported goals that share an id as cards of their own, also after a search hides one and shows it again', () => {
    const error = vi.spyOn(console, 'error').mockImplementation(() => {});
    openPage({ 'kstv.goals': [goal(4, { name: 'Rower' }), goal(4, { name: 'Dom' }), goal(4, { name: 'Auto' })] });
    const names = () => Array.from(document.querySelectorAll('.goal-card .goal-name')).map((n) => n.textContent);
    expect(names()).toEqual(['Rower', 'Dom', 'Auto']);
    fireEvent.change(screen.getByRole('searchbox', { name: 'Szukaj celów' }), { target: { value: 'o' } });
    expect(names()).toEqual(['Rower', 'Dom', 'Auto']);
    fireEvent.change(screen.getByRole('searchbox', { name: 'Szukaj celów' }), { target: { value: 'Dom' } });
    expect(names()).toEqual(['Dom']);
    fireEvent.change(screen.getByRole('searchbox', { name: 'Szukaj celów' }), { target: { value: '' } });
    expect(names()).toEqual(['Rower', 'Dom', 'Auto']);
    expect(error.mock.calls.filter((call) => String(call[0]).includes('same key'))).toEqual([]);
    error.mockRestore();
  });

  it('opening stores the list with normalised deadlines and announces it once', () => {
    openPage({
      'kstv.goals': [goal(1, { deadline: '31.12.2026', currentAmount: 5 })],
      'kstv.txs': [{ id: 1, amount: 5, type: 'expense', date: '2026-01-02', linkedGoalId: 1 }],
    });
    expect(goalsSyncs).toBe(1);
    expect(stored<Goal[]>('kstv.goals')[0]).toMatchObject({ deadline: '2026-12-31', currentAmount: 5 });
    expect(card('Cel 1').textContent).toContain('Termin: 2026-12-31 (334 dni)');
  });

  describe('opening writes the list back only when that changes the stored text', () => {
    const normal = goal(1, { startDate: '2026-01-05', currentAmount: 5 });
    const entries = [{ id: 9, amount: 5, type: 'expense', date: '2026-01-06', linkedGoalId: 1 }];
    const goalsWrites = (setItem: { mock: { calls: unknown[][] } }) => setItem.mock.calls.filter(([key]) => key === 'kstv.goals');

    it.each([
      ['a deadline in another form', [{ ...normal, deadline: '31.12.2026' }]],
      ['a start date in another form', [{ ...normal, startDate: '5.1.2026' }]],
      ['a saved amount the entries do not give', [{ ...normal, currentAmount: 40 }]],
      ['an element that is no goal', [normal, null]],
    ])('%s is written', (_label, list) => {
      openPage({ 'kstv.goals': list, 'kstv.txs': entries });
      expect(window.localStorage.getItem('kstv.goals')).toBe(JSON.stringify([normal]));
      expect(goalsSyncs).toBe(1);
    });

    it('a refused write of a list that needs normalising is announced and leaves the stored text', () => {
      const notices: string[] = [];
      onWriteRefused((message) => notices.push(message));
      const text = JSON.stringify([{ ...normal, deadline: '31.12.2026' }]);
      window.localStorage.setItem('kstv.goals', text);
      vi.spyOn(Storage.prototype, 'setItem').mockImplementation(() => {
        throw new DOMException('full', 'QuotaExceededError');
      });
      openPage({});
      expect(notices).toEqual([WRITE_REFUSED_MESSAGE]);
      expect(window.localStorage.getItem('kstv.goals')).toBe(text);
      expect(card('Cel 1').textContent).toContain('Termin: 2026-12-31');
    });

    it('a saved amount stored as -0 is written as 0', () => {
      const text = JSON.stringify([{ ...normal, currentAmount: 0 }]).replace('"currentAmount":0', '"currentAmount":-0');
      openPage({ 'kstv.goals': text, 'kstv.txs': [] });
      expect(window.localStorage.getItem('kstv.goals')).toBe(JSON.stringify([{ ...normal, currentAmount: 0 }]));
    });

    it('a list already so is not written again, and is announced all the same', () => {
      const text = JSON.stringify([normal, goal(2, { name: 'Dom' })]);
      window.localStorage.setItem('kstv.goals', text);
      const setItem = vi.spyOn(Storage.prototype, 'setItem');
      openPage({ 'kstv.txs': entries });
      // Thousands of goals open as fast as a few only when nothing of them is written.
      expect(goalsWrites(setItem)).toEqual([]);
      expect(window.localStorage.getItem('kstv.goals')).toBe(text);
      expect(goalsSyncs).toBe(1);
      expect(card('Cel 1').textContent).toContain('5,00 zł');

      // The next change is written as ever.
      fireEvent.click(within(card('Dom')).getByRole('button', { name: 'Usuń cel Dom' }));
      return vi.waitFor(() => expect(stored<Goal[]>('kstv.goals')).toEqual([normal]));
    });
  });

  it('opening sets every saved amount from the entries, and announces the amounts put right', () => {
    // 40 stored, while the entries sum to 4: amounts once moved step by step, floored each time.
    const linked = (id: number, amount: number, type: string, goalId: number) => ({ id, amount, type, date: '2026-01-02', linkedGoalId: goalId });
    openPage({
      'kstv.goals': [goal(1, { name: 'Rower', targetAmount: 100, currentAmount: 40 }), goal(2, { name: 'Dom', currentAmount: 100 })],
      'kstv.txs': [linked(5, 40, 'expense', 1), linked(4, 80, 'income', 1), linked(3, 50, 'expense', 1), linked(2, 20, 'income', 1), linked(1, 14, 'expense', 1), linked(6, 50, 'expense', 2)],
    });
    expect(card('Rower').textContent).toContain('4,00 zł4%100,00 zł');
    expect(card('Dom').textContent).toContain('50,00 zł');
    expect(stored<Goal[]>('kstv.goals').map((g) => g.currentAmount)).toEqual([4, 50]);
    expect(goalsSyncs).toBe(1);
  });

  it('opening keeps the saved amounts when the entries cannot be read', () => {
    openPage({ 'kstv.goals': [goal(1, { currentAmount: 40 })], 'kstv.txs': '[{"id":' });
    expect(card('Cel 1').textContent).toContain('40,00 zł');
    expect(window.localStorage.getItem('kstv.txs')).toBe('[{"id":');
  });

  it('leaves unreadable stored goals in place until the user changes the list', () => {
    openPage({ 'kstv.goals': '{"broken"' });
    expect(screen.getByText('Brak celów. Dodaj pierwszy powyżej.')).toBeTruthy();
    expect(window.localStorage.getItem('kstv.goals')).toBe('{"broken"');
    act(() => emitAppEvent('budget_sync'));
    expect(window.localStorage.getItem('kstv.goals')).toBe('{"broken"');

    type('Nazwa celu (np. Wakacje)', 'Rower');
    type('Kwota docelowa', '800');
    click('Dodaj cel');
    expect(window.localStorage.getItem('kstv.goals.unreadable')).toBe('{"broken"');
    expect(stored<Goal[]>('kstv.goals').map((g) => g.name)).toEqual(['Rower']);
  });

  it('keeps unreadable saved colours until a colour is saved, then sets them aside', () => {
    openPage({ 'kstv.goal_custom_colors': 'not json' });
    expect(window.localStorage.getItem('kstv.goal_custom_colors')).toBe('not json');
    const picker = document.querySelector<HTMLInputElement>('input[type="color"]')!;
    click('Wybierz własny kolor celu');
    picker.value = '#112233';
    act(() => {
      fireEvent.change(picker);
    });
    click('Dodaj wybrany kolor');
    expect(window.localStorage.getItem('kstv.goal_custom_colors.unreadable')).toBe('not json');
    expect(stored('kstv.goal_custom_colors')).toEqual([{ name: 'Własny kolor', value: '#112233' }]);
  });

  it('adds a goal only with a name, a target above 0 and a deadline, then empties the form', () => {
    openPage();
    expect((screen.getAllByDisplayValue('2026-03-03')).length).toBe(1);
    expect((screen.getAllByDisplayValue('2026-01-31')).length).toBe(1);
    click('Dodaj cel');
    type('Nazwa celu (np. Wakacje)', 'Wakacje');
    type('Kwota docelowa', '0');
    click('Dodaj cel');
    type('Kwota docelowa', '1000,5');
    click('Zielony');
    click('Dodaj cel');
    expect(alerts).toEqual(['Podaj nazwę celu.', 'Podaj poprawną kwotę docelową.']);
    expect(stored<Goal[]>('kstv.goals')).toEqual([
      {
        id: NOON_31_JAN.getTime(),
        name: 'Wakacje',
        targetAmount: 1000.5,
        currentAmount: 0,
        deadline: '2026-03-03',
        startDate: '2026-01-31',
        createdAt: '2026-01-31',
        color: '#10B981',
      },
    ]);
    expect(screen.queryByDisplayValue('2026-03-03')).toBeNull();
    expect(screen.getByRole('button', { name: 'Fioletowy' }).getAttribute('aria-pressed')).toBe('true');
    click('Dodaj cel');
    expect(alerts.at(-1)).toBe('Podaj nazwę celu.');
  });

  it('draws the first goal cards, more as their end comes near, and starts again on a new search', () => {
    const observers: { report: (records: { isIntersecting: boolean }[]) => void }[] = [];
    vi.stubGlobal(
      'IntersectionObserver',
      class {
        constructor(readonly report: (records: { isIntersecting: boolean }[]) => void) {
          observers.push(this);
        }
        observe() {}
        disconnect() {}
      },
    );
    openPage({ 'kstv.goals': Array.from({ length: 60 }, (_, i) => goal(i + 1)), 'kstv.txs': [] });
    const cards = () => document.querySelectorAll('.goal-card').length;
    expect(cards()).toBe(FIRST_GOAL_CARDS);
    act(() => observers.at(-1)!.report([{ isIntersecting: true }]));
    expect(cards()).toBe(FIRST_GOAL_CARDS + GOAL_CARDS_CHUNK);
    fireEvent.change(screen.getByRole('searchbox', { name: 'Szukaj celów' }), { target: { value: 'Cel' } });
    expect(cards()).toBe(FIRST_GOAL_CARDS);
    // The statistics count every goal, drawn or not.
    expect(statValue('Liczba celów:')).toBe('60');
    vi.unstubAllGlobals();
  });

  it('focuses the amount field "Zasil cel" opens, and gives the focus back to "Zasil cel" when it closes', () => {
    openPage({ 'kstv.goals': [goal(1, { name: 'Wakacje' }), goal(2, { name: 'Auto' })], 'kstv.txs': [] });
    // The buttons take the focus as a press through the window gives it to them.
    const press = (name: string, scope: HTMLElement) => {
      const button = within(scope).getByRole('button', { name });
      button.focus();
      fireEvent.click(button);
    };
    const fundButton = () => within(card('Auto')).getByRole('button', { name: 'Zasil cel' });
    for (const closer of ['Anuluj', 'Dodaj']) {
      press('Zasil cel', card('Auto'));
      expect(document.activeElement).toBe(within(card('Auto')).getByPlaceholderText('Kwota do dodania'));
      type('Kwota do dodania', '10', card('Auto'));
      press(closer, card('Auto'));
      expect(document.activeElement).toBe(fundButton());
    }
    press('Edytuj cel Auto', card('Auto'));
    expect(document.activeElement).toBe(screen.getByPlaceholderText('Nazwa celu'));
    press('Anuluj', document.querySelector<HTMLElement>('.goal-card.is-editing')!);
    expect(document.activeElement).toBe(screen.getByRole('button', { name: 'Edytuj cel Auto' }));
  });

  it('funds and withdraws through "Zasil cel"; the card and statistics follow the entries', () => {
    const ledgerReads: number[] = [];
    const off = onAppEvent('budget_sync', () => ledgerReads.push(stored<Entry[]>('kstv.txs').length));
    openPage({ 'kstv.goals': [goal(1, { name: 'Wakacje' })], 'kstv.txs': [] });
    const wakacje = card('Wakacje');
    click('Zasil cel', wakacje);
    type('Kwota do dodania', '200', wakacje);
    click('Dodaj', wakacje);
    click('Zasil cel', wakacje);
    type('Kwota do dodania', '1,5,5', wakacje);
    click('Dodaj', wakacje);
    expect(alerts).toEqual(['Podaj poprawną kwotę.']);
    type('Kwota do dodania', '-50', wakacje);
    click('Dodaj', wakacje);
    off();
    expect(ledgerReads).toEqual([1, 2]);
    expect(card('Wakacje').textContent).toContain('150,00 zł');
    expect(card('Wakacje').textContent).toContain('15%');
    expect(statValue('Suma zaoszczędzana:')).toBe('150.00 zł');
    expect(statValue('Pozostało do zebrania:')).toBe('850.00 zł');
    expect(stored<Entry[]>('kstv.txs').map((e) => [e.type, e.amount, e.desc])).toEqual([
      ['income', 50, 'Cel: Wakacje (wypłata)'],
      ['expense', 200, 'Cel: Wakacje'],
    ]);
    expect(within(card('Wakacje')).queryByPlaceholderText('Kwota do dodania')).toBeNull();
  });

  it('recomputes on budget_sync from elsewhere and re-reads goals another part wrote', async () => {
    openPage({
      'kstv.goals': [goal(1, { currentAmount: 120 })],
      'kstv.txs': [{ id: 1, amount: 120, type: 'expense', date: '2026-01-02', linkedGoalId: 1 }],
    });
    window.localStorage.setItem(
      'kstv.txs',
      JSON.stringify([
        { id: 2, amount: 30, type: 'expense', date: '2026-01-03', linkedGoalId: 1 },
        { id: 1, amount: 120, type: 'expense', date: '2026-01-02', linkedGoalId: 1 },
      ]),
    );
    act(() => emitAppEvent('budget_sync'));
    expect(card('Cel 1').textContent).toContain('150,00 zł');
    // Its own announcement is behind it once the task that sent it has ended.
    await act(() => new Promise((resolve) => setTimeout(resolve, 0)));
    window.localStorage.setItem('kstv.goals', JSON.stringify([goal(2, { name: 'Nowy' })]));
    act(() => emitAppEvent('goals_sync'));
    expect(card('Nowy')).toBeTruthy();
  });

  it('searches by name or date and offers to clear a search that finds nothing', () => {
    openPage({ 'kstv.goals': [goal(1, { name: 'Auto', deadline: '2026-06-30' }), goal(2, { name: 'Dom' })] });
    const search = screen.getByRole('searchbox', { name: 'Szukaj celów' });
    fireEvent.change(search, { target: { value: '2026-06' } });
    expect(document.querySelector('.goals-count')?.textContent).toBe('1 / 2');
    fireEvent.change(search, { target: { value: 'zzz' } });
    expect(screen.getByText('Nie znaleziono pasujących celów')).toBeTruthy();
    click('Wyczyść wyszukiwanie');
    expect(document.querySelector('.goals-count')?.textContent).toBe('2');
  });

  it('shows one chosen goal in the statistics and goes back to all when it is deleted with its entries', async () => {
    openPage({
      'kstv.goals': [goal(1, { name: 'Auto', currentAmount: 1500 }), goal(2, { name: 'Dom', currentAmount: 100 })],
      'kstv.txs': [
        { id: 1, amount: 1500, type: 'expense', date: '2026-01-02', linkedGoalId: 1 },
        { id: 2, amount: 100, type: 'expense', date: '2026-01-02', linkedGoalId: 2, desc: 'Cel: Auto' },
      ],
    });
    click('Wybierz cel do śledzenia statystyk');
    fireEvent.click(screen.getByRole('option', { name: 'Auto' }));
    expect(statValue('Liczba celów:')).toBe('1');
    expect(statValue('Celów zrealizowanych:')).toBe('1');
    expect(statValue('Postęp:')).toBe('100%');
    await act(async () => click('Usuń cel Auto'));
    expect(window.appConfirmDelete).toHaveBeenCalledWith('Czy na pewno chcesz usunąć ten cel?');
    expect(statValue('Liczba celów:')).toBe('1');
    expect(screen.getByRole('button', { name: 'Wybierz cel do śledzenia statystyk' }).textContent).toContain('Wszystkie cele');
    expect(stored<Entry[]>('kstv.txs').map((e) => e.id)).toEqual([2]);
  });

  it('edits a goal keeping its saved amount and creation day', () => {
    openPage({
      'kstv.goals': [goal(1, { name: 'Auto', currentAmount: 123.5 })],
      'kstv.txs': [{ id: 1, amount: 123.5, type: 'expense', date: '2026-01-02', linkedGoalId: 1 }],
    });
    click('Edytuj cel Auto');
    const editCard = document.querySelector<HTMLElement>('.goal-card.is-editing')!;
    type('Nazwa celu', 'Samochód', editCard);
    type('Kwota docelowa', '', editCard);
    click('Zapisz zmiany');
    expect(alerts).toEqual(['Podaj poprawną kwotę docelową.']);
    type('Kwota docelowa', '2000', editCard);
    click('Zapisz zmiany');
    expect(stored<Goal[]>('kstv.goals')[0]).toMatchObject({ name: 'Samochód', targetAmount: 2000, currentAmount: 123.5, createdAt: '2026-01-01' });
    expect(card('Samochód').textContent).toContain('123,50 zł');
  });

  it('saves a picked colour once (letter case ignored), still choosing it, and deleting it resets the form', async () => {
    openPage();
    const picker = document.querySelector<HTMLInputElement>('input[type="color"]')!;
    const pick = (color: string, event: 'input' | 'change') => {
      picker.value = color;
      fireEvent(picker, new Event(event, { bubbles: true }));
    };
    click('Wybierz własny kolor celu');
    act(() => pick('#12ab34', 'change'));
    click('Dodaj wybrany kolor');
    expect(stored('kstv.goal_custom_colors')).toEqual([{ name: 'Własny kolor', value: '#12ab34' }]);
    // Once the picker has closed, its later events no longer reach the form.
    act(() => pick('#000000', 'input'));
    expect(screen.getByRole('button', { name: 'Własny kolor' }).className).toContain('is-selected');

    click('Wybierz własny kolor celu');
    act(() => pick('#12ab34', 'input'));
    click('Czerwony');
    click('Dodaj wybrany kolor');
    expect(stored('kstv.goal_custom_colors')).toHaveLength(1);
    expect(screen.getByRole('button', { name: 'Czerwony' }).getAttribute('aria-pressed')).toBe('false');
    await act(async () => click('Usuń kolor Własny kolor'));
    expect(window.appConfirmDelete).toHaveBeenCalledWith('Czy na pewno chcesz usunąć zapisany kolor \u201EWłasny kolor\u201D?');
    expect(stored('kstv.goal_custom_colors')).toEqual([]);
    expect(screen.getByRole('button', { name: 'Fioletowy' }).getAttribute('aria-pressed')).toBe('true');

    act(() => emitAppEvent('goal_custom_colors_sync', [{ name: '', value: ' #ABCDEF ' }]));
    expect(screen.getByRole('button', { name: 'Własny kolor' })).toBeTruthy();
  });
});
