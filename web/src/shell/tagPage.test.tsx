import { act, cleanup, fireEvent, render, screen, within } from '@testing-library/react';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { AppShell } from './AppShell';
import type { LedgerState } from '../ledger/useLedgerState';
import { resetWriteGuard } from '../foundation/writeGuard';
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

function openTagPage(stored: Record<string, unknown> = {}) {
  for (const [key, value] of Object.entries(stored)) window.localStorage.setItem(key, JSON.stringify(value));
  renderApp();
  fireEvent.click(within(document.querySelector('aside.sidebar') as HTMLElement).getByRole('button', { name: 'Kategorie' }));
}

const click = (name: string | RegExp) => fireEvent.click(screen.getByRole('button', { name }));
const cardTitles = () => Array.from(document.querySelectorAll('.tag-card-title')).map((t) => t.textContent);
const card = (name: string) =>
  Array.from(document.querySelectorAll<HTMLElement>('.tag-card')).find(
    (c) => c.querySelector('.tag-card-title')?.textContent === name,
  )!;

beforeEach(() => {
  window.localStorage.clear();
  resetWriteGuard();
  window.appConfirmDelete = vi.fn(async () => true);
});
afterEach(() => {
  cleanup();
  delete window.appConfirmDelete;
});

describe('TagManager', () => {
  it('adds a free name only, at the end, and resets the colour', () => {
    openTagPage();
    const name = screen.getByPlaceholderText('Nazwa kategorii');
    const add = screen.getByRole('button', { name: 'Dodaj kategorię' }) as HTMLButtonElement;
    for (const taken of ['dom', ' Dom ', 'Zdrowie', '']) {
      fireEvent.change(name, { target: { value: taken } });
      expect(add.disabled).toBe(true);
    }
    fireEvent.change(name, { target: { value: 'Kawa' } });
    click('Wybierz kolor 3');
    fireEvent.submit(name.closest('form')!);
    expect(app.ledger.tags.at(-1)).toEqual({ name: 'Kawa', color: '#a049df' });
    expect((name as HTMLInputElement).value).toBe('');
    expect(screen.getByRole('button', { name: 'Wybierz kolor 1' }).getAttribute('aria-pressed')).toBe('true');
  });

  it('shows per-tag figures from the stored entries and orders the cards by count', () => {
    openTagPage({
      'kstv.txs': [
        { id: 1, amount: 1000, netAmount: 770, date: '2025-03-01', type: 'income', tags: ['Praca'] },
        { id: 2, amount: 100, date: '2025-03-02', type: 'expense', tags: ['praca'] },
        { id: 3, amount: 5, date: '2025-01-02', type: 'expense', tags: ['Dom'] },
      ],
    });
    expect(cardTitles().slice(0, 3)).toEqual(['Praca', 'Dom', 'Edukacja']);
    const praca = card('Praca');
    expect(praca.textContent).toContain('2 transakcji');
    expect(praca.textContent).toContain('+770.00 zł');
    expect(praca.textContent).toContain('-100.00 zł');
    expect(praca.textContent).toContain('+670.00 zł');
    expect(card('Dom').textContent).toContain('1 transakcja');
    expect(within(card('Dom')).queryByRole('button')).toBeNull();
  });

  it('moves, renames and deletes user tags, carrying the changes into the entries and recurring items', async () => {
    openTagPage({
      'kstv.tags': [
        { name: 'A', color: '#111111' },
        { name: 'B', color: '#222222' },
        { name: 'C', color: '#333333' },
      ],
      'kstv.txs': [{ id: 1, amount: 5, date: '2025-03-01', type: 'expense', tags: ['b', 'Dom'] }],
      'kstv.recurring_expenses': [{ id: 7, name: 'Książki', amount: 30, type: 'expense', tag: 'B', nextDueDate: '2099-01-01' }],
    });
    const recurringTag = () => JSON.parse(window.localStorage.getItem('kstv.recurring_expenses') ?? '[]')[0].tag;
    expect((screen.getByRole('button', { name: 'Przenieś kategorię A wyżej' }) as HTMLButtonElement).disabled).toBe(true);
    click('Przenieś kategorię B wyżej');
    expect(app.ledger.tags.slice(18).map((t) => t.name)).toEqual(['B', 'A', 'C']);
    expect(cardTitles().slice(0, 3)).toEqual(['B', 'A', 'C']);

    click('Edytuj kategorię B');
    const field = screen.getByRole('textbox', { name: 'Nazwa kategorii' });
    const save = screen.getByRole('button', { name: 'Zapisz zmiany' }) as HTMLButtonElement;
    fireEvent.change(field, { target: { value: 'Zdrowie' } });
    expect(save.disabled).toBe(true);
    fireEvent.change(field, { target: { value: 'dom' } });
    expect(save.disabled).toBe(true);
    fireEvent.change(field, { target: { value: 'Biblioteka' } });
    const editing = document.querySelector('.tag-card.is-editing') as HTMLElement;
    fireEvent.click(within(editing).getByRole('button', { name: 'Wybierz kolor 2' }));
    click('Zapisz zmiany');
    expect(app.ledger.tags[18]).toEqual({ name: 'Biblioteka', color: '#49df75' });
    expect(app.ledger.entries[0].tags).toEqual(['Biblioteka', 'Dom']);
    expect(recurringTag()).toBe('Biblioteka');

    await act(async () => click('Usuń kategorię Biblioteka'));
    expect(window.appConfirmDelete).toHaveBeenCalledWith('Usunąć kategorię \u201EBiblioteka\u201D i usunąć jej przypisania?');
    expect(app.ledger.tags.map((t) => t.name)).not.toContain('Biblioteka');
    expect(app.ledger.entries[0].tags).toEqual(['Dom']);
    expect(recurringTag()).toBeUndefined();
  });

  it('hands the focus to the name field at the pencil, and back to the card\'s pencil when the editor closes', () => {
    openTagPage({ 'kstv.tags': [{ name: 'A', color: '#111111' }] });
    // The buttons take the focus as a press through the window gives it to them.
    const press = (name: string) => {
      const button = screen.getByRole('button', { name });
      button.focus();
      fireEvent.click(button);
    };
    press('Edytuj kategorię A');
    expect(document.activeElement).toBe(screen.getByRole('textbox', { name: 'Nazwa kategorii' }));
    press('Anuluj');
    expect(document.activeElement).toBe(screen.getByRole('button', { name: 'Edytuj kategorię A' }));
    press('Edytuj kategorię A');
    fireEvent.change(screen.getByRole('textbox', { name: 'Nazwa kategorii' }), { target: { value: 'Biblioteka' } });
    press('Zapisz zmiany');
    expect(document.activeElement).toBe(screen.getByRole('button', { name: 'Edytuj kategorię Biblioteka' }));
  });
});
