import { cleanup, fireEvent, render, within } from '@testing-library/react';
import { afterEach, describe, expect, it, vi } from 'vitest';
import { SettingsPage, SettingsSection, type SettingsPageProps } from './SettingsPage';

function props(overrides: Partial<SettingsPageProps> = {}): SettingsPageProps {
  return {
    theme: 'classic',
    setTheme: vi.fn(),
    buttonStyle: 'outline',
    setButtonStyle: vi.fn(),
    navHoverLabels: true,
    setNavHoverLabels: vi.fn(),
    confirmDelete: true,
    setConfirmDelete: vi.fn(),
    checkForUpdates: vi.fn(async () => {}),
    ...overrides,
  };
}

afterEach(() => cleanup());

describe('settings page', () => {
  it('places the sections of other parts between appearance and updates', () => {
    render(
      <SettingsPage
        {...props({
          dataSection: <SettingsSection id="settings-data" title="Dane i kopie">x</SettingsSection>,
          reportsSection: <SettingsSection id="settings-reports" title="Raporty PDF">y</SettingsSection>,
        })}
      />,
    );
    const sections = [...document.querySelectorAll('.settings-page > section.settings-section')];
    expect(sections.map((s) => `${s.id}:${s.querySelector('.settings-section-heading h2')?.textContent}`)).toEqual([
      'settings-appearance:Wygląd',
      'settings-data:Dane i kopie',
      'settings-reports:Raporty PDF',
      'settings-updates:Aktualizacje',
    ]);
    for (const row of document.querySelectorAll('.settings-row')) {
      expect([...row.children].map((c) => c.className.split(' ')[0])).toEqual(['settings-row-copy', 'settings-row-control']);
    }
  });

  it('offers the manual update check, which waits for the check with manual = true', async () => {
    let finish: () => void = () => {};
    const checkForUpdates = vi.fn(() => new Promise<void>((resolve) => (finish = resolve)));
    render(<SettingsPage {...props({ checkForUpdates })} />);
    const updates = document.getElementById('settings-updates') as HTMLElement;
    expect(within(updates).getByRole('heading', { level: 3 }).textContent).toBe('Wersja aplikacji');
    expect(updates.querySelector('.settings-row-copy p')?.textContent).toBe('Obecnie zainstalowana wersja: 1.6.7');
    const button = within(updates).getByRole('button', { name: 'Sprawdź aktualizacje' });
    expect(button.className).toBe('btn btn-green');
    fireEvent.click(button);
    expect(checkForUpdates).toHaveBeenCalledWith(true);
    finish();
  });

});
