import { act, cleanup, fireEvent, render, screen, within } from '@testing-library/react';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { emitAppEvent } from '../foundation/events';
import { installAccountStorage, rawGetItem, rawSetItem, uninstallAccountStorage } from '../foundation/storage';
import { AccountScopedRoot } from './AccountScopedRoot';
vi.mock('react-chartjs-2', () => import('../foundation/chartDoubles'));

const TWO_BUDGETS = JSON.stringify([
  { id: 'default', name: 'Moje konto', createdAt: '2025-01-01T00:00:00.000Z' },
  { id: 'b2', name: 'Wspólne', createdAt: '2025-01-02T00:00:00.000Z' },
]);

function frame(): HTMLElement {
  return document.querySelector('.app-shell') as HTMLElement;
}

function title(): string | null {
  // The change log's version headings are h1 too; the title is the top bar's.
  return document.querySelector('.workspace-topbar h1')?.textContent ?? null;
}

function navButton(label: string): HTMLElement {
  const sidebar = document.querySelector('aside.sidebar') as HTMLElement;
  return within(sidebar).getByRole('button', { name: label });
}

function chooseBudget(name: string) {
  fireEvent.click(screen.getByRole('button', { name: 'Wybierz aktywne konto' }));
  fireEvent.click(screen.getByRole('option', { name: name }));
}

function mount() {
  installAccountStorage();
  return render(<AccountScopedRoot />);
}

beforeEach(() => {
  localStorage.clear();
  document.documentElement.removeAttribute('data-theme');
  document.documentElement.removeAttribute('data-button-style');
});

afterEach(() => {
  cleanup();
  uninstallAccountStorage();
  localStorage.clear();
});

describe('application frame', () => {
  it('opens on the dashboard of the first budget with a collapsed sidebar', () => {
    mount();
    expect(title()).toBe('Przegląd finansów');
    expect(navButton('Pulpit').getAttribute('aria-current')).toBe('page');
    expect(navButton('Pulpit').classList.contains('is-active')).toBe(true);
    expect(screen.getByRole('button', { name: 'Wybierz aktywne konto' }).textContent).toContain('Moje konto');
    expect(screen.getByRole('button', { name: 'Rozwiń menu' }).getAttribute('aria-expanded')).toBe('false');
    expect(frame().className).toBe('app-shell is-collapsed');
    expect(document.querySelector('.sidebar-version')?.textContent).toBe('Kestavo · 1.6.7');
    expect(screen.getByRole('navigation', { name: 'Nawigacja główna' })).toBeTruthy();
  });

  it.each([
    ['Pulpit', 'Przegląd finansów'],
    ['Raport roczny', 'Raport roczny'],
    ['Budżety', 'Budżety'],
    ['Kategorie', 'Kategorie'],
    ['Transakcje z podatkiem', 'Transakcje z podatkiem'],
    ['Cykliczne', 'Wydatki cykliczne'],
    ['Cele oszczędnościowe', 'Cele oszczędnościowe'],
    ['Kopie zapasowe', 'Kopie zapasowe'],
    ['Ustawienia', 'Ustawienia'],
    ['Dziennik zmian', 'Dziennik zmian'],
  ])('"%s" opens the view titled "%s" and is the only active entry', (label, expectedTitle) => {
    mount();
    fireEvent.click(navButton('Ustawienia'));
    fireEvent.click(navButton(label));
    expect(title()).toBe(expectedTitle);
    const active = [...document.querySelectorAll('.nav-item.is-active')].map((b) => b.textContent);
    expect(active).toEqual([label]);
    expect(document.querySelector('.workspace-content')?.classList.contains('is-settings')).toBe(label === 'Ustawienia');
  });

  it('"O aplikacji" opens the about dialog and leaves the view and its mark unchanged', () => {
    mount();
    fireEvent.click(navButton('Kategorie'));
    fireEvent.click(navButton('O aplikacji'));
    expect(title()).toBe('Kategorie');
    expect(navButton('Kategorie').getAttribute('aria-current')).toBe('page');
    const dialog = screen.getByRole('dialog');
    expect(dialog.className).toContain('z-50');
    expect(within(dialog).getByText('Wersja 1.6.7')).toBeTruthy();
    // Below the application's own dialogs, in the workspace before the top bar.
    expect(dialog.compareDocumentPosition(document.querySelector('.workspace-topbar')!) & Node.DOCUMENT_POSITION_FOLLOWING).toBeTruthy();
    act(() => void fireEvent.pointerDown(document.querySelector('.workspace-topbar')!));
    expect(screen.queryByRole('dialog')).toBeNull();
  });

  it('keeps the sidebar state over a budget switch and reopens the dashboard without the entrance', () => {
    rawSetItem('kstv.accounts', TWO_BUDGETS);
    mount();
    fireEvent.click(screen.getByRole('button', { name: 'Rozwiń menu' }));
    expect(screen.getByRole('button', { name: 'Zwiń menu' }).getAttribute('aria-expanded')).toBe('true');
    fireEvent.click(navButton('Ustawienia'));

    chooseBudget('Wspólne');

    expect(rawGetItem('kstv.activeAccount')).toBe('b2');
    expect(title()).toBe('Przegląd finansów');
    expect(frame().className).toBe('app-shell is-expanded no-entry-animation');
    expect(screen.getByRole('button', { name: 'Wybierz aktywne konto' }).textContent).toContain('Wspólne');
  });

  it('does nothing when the active budget is chosen again', () => {
    rawSetItem('kstv.accounts', TWO_BUDGETS);
    mount();
    fireEvent.click(navButton('Ustawienia'));
    chooseBudget('Moje konto');
    expect(title()).toBe('Ustawienia');
    expect(frame().classList.contains('no-entry-animation')).toBe(false);
  });

  it('rebuilds for the budget an all-budgets import made active, keeping the entrance', () => {
    rawSetItem('kstv.accounts', TWO_BUDGETS);
    mount();
    fireEvent.click(navButton('Kategorie'));
    act(() => {
      rawSetItem('kstv.activeAccount', 'b2');
      emitAppEvent('account_bundle_imported');
    });
    expect(title()).toBe('Przegląd finansów');
    expect(screen.getByRole('button', { name: 'Wybierz aktywne konto' }).textContent).toContain('Wspólne');
    expect(frame().classList.contains('no-entry-animation')).toBe(false);
  });

  it('follows the hover-label setting of the active budget', () => {
    rawSetItem('kstv.accounts', TWO_BUDGETS);
    rawSetItem('__kestavo_account__:default:kstv.navHoverLabels', 'false');
    mount();
    expect(frame().classList.contains('nav-labels-disabled')).toBe(true);
    chooseBudget('Wspólne');
    expect(frame().classList.contains('nav-labels-disabled')).toBe(false);
    chooseBudget('Moje konto');
    expect(frame().classList.contains('nav-labels-disabled')).toBe(true);
  });
});

describe('settings page, appearance', () => {
  function openSettings() {
    mount();
    fireEvent.click(navButton('Ustawienia'));
  }

  function group(label: string): HTMLElement {
    return screen.getByRole('group', { name: label });
  }

  it('shows the defaults on empty storage and writes all four keys at start', () => {
    openSettings();
    const theme = group('Motyw aplikacji');
    expect(within(theme).getByRole('button', { name: 'Klasyczny' }).className).toBe('btn btn-green');
    expect(within(theme).getByRole('button', { name: 'Fioletowy' }).className).toBe('btn btn-ghost');
    for (const [label, selected] of [
      ['Styl przycisków', 'Obrys'],
      ['Pokazuj etykiety menu po najechaniu', 'Tak'],
      ['Potwierdzaj usuwanie', 'Tak'],
    ]) {
      const pressed = within(group(label))
        .getAllByRole('button')
        .filter((b) => b.getAttribute('aria-pressed') === 'true')
        .map((b) => b.textContent);
      expect(pressed).toEqual([selected]);
    }
    expect(rawGetItem('kstv.theme')).toBe('classic');
    expect(rawGetItem('kstv.buttonStyle')).toBe('outline');
    expect(rawGetItem('kstv.confirmDelete')).toBe('true');
    expect(rawGetItem('__kestavo_account__:default:kstv.navHoverLabels')).toBe('true');
    expect(document.documentElement.getAttribute('data-theme')).toBe('classic');
    expect(document.documentElement.getAttribute('data-button-style')).toBe('outline');
    expect(screen.getByText('1.6.7').tagName).toBe('STRONG');
  });

  it('overwrites a theme stored in another letter case with "classic"', () => {
    rawSetItem('kstv.theme', 'Purple');
    openSettings();
    expect(rawGetItem('kstv.theme')).toBe('classic');
  });

  it('applies theme, button style and hover labels at once and keeps them for the next start', () => {
    openSettings();
    fireEvent.click(screen.getByRole('button', { name: 'Fioletowy' }));
    fireEvent.click(screen.getByRole('button', { name: 'Pełny kolor' }));
    fireEvent.click(within(group('Pokazuj etykiety menu po najechaniu')).getByRole('button', { name: 'Nie' }));
    expect(document.documentElement.getAttribute('data-theme')).toBe('purple');
    expect(document.documentElement.getAttribute('data-button-style')).toBe('filled');
    expect(frame().classList.contains('nav-labels-disabled')).toBe(true);
    expect(screen.getByRole('button', { name: 'Pełny kolor' }).className).toContain('is-selected');

    cleanup();
    document.documentElement.removeAttribute('data-theme');
    render(<AccountScopedRoot />);
    expect(document.documentElement.getAttribute('data-theme')).toBe('purple');
    expect(document.documentElement.getAttribute('data-button-style')).toBe('filled');
    expect(frame().classList.contains('nav-labels-disabled')).toBe(true);
  });

  it('writes the confirmation setting in the click itself', () => {
    openSettings();
    const no = within(group('Potwierdzaj usuwanie')).getByRole('button', { name: 'Nie' });
    // Each write notes whether the page had already re-rendered with the new choice.
    const writes: string[] = [];
    const original = Storage.prototype.setItem;
    Storage.prototype.setItem = function (this: Storage, key: string, value: string) {
      if (key === 'kstv.confirmDelete') writes.push(`${value} rendered=${no.getAttribute('aria-pressed')}`);
      return original.call(this, key, value);
    };
    try {
      fireEvent.click(no);
    } finally {
      Storage.prototype.setItem = original;
    }
    expect(writes[0]).toBe('false rendered=false');
    expect(rawGetItem('kstv.confirmDelete')).toBe('false');
  });
});
