import { act, cleanup, fireEvent, render, screen } from '@testing-library/react';
import { useRef, useState } from 'react';
import { afterEach, describe, expect, it } from 'vitest';
import { useModalFocus } from './useModalFocus';

function Dialog({ onClose }: { onClose: () => void }) {
  const ref = useRef<HTMLDivElement>(null);
  useModalFocus(ref);
  return (
    <div ref={ref} role="dialog">
      <button onClick={onClose}>Anuluj</button>
    </div>
  );
}

// A menu whose item opens the dialog and closes the menu in the same change.
function Page() {
  const [menu, setMenu] = useState(true);
  const [dialog, setDialog] = useState(false);
  return (
    <div>
      <div className="picker">
        <input aria-label="Opis" />
        {menu && (
          <div className="menu">
            <button
              onClick={() => {
                setMenu(false);
                setDialog(true);
              }}
            >
              Edytuj
            </button>
          </div>
        )}
      </div>
      {dialog && <Dialog onClose={() => setDialog(false)} />}
    </div>
  );
}

// A row opens an edit dialog; saving closes it and shows a message in the same change.
function SavePage() {
  const [edit, setEdit] = useState(false);
  const [message, setMessage] = useState(false);
  return (
    <div>
      <nav>
        <button>Menu</button>
      </nav>
      <ul>
        <li>
          <button onClick={() => setEdit(true)}>Edytuj wpis</button>
        </li>
      </ul>
      {edit && (
        <Dialog
          onClose={() => {
            setEdit(false);
            setMessage(true);
          }}
        />
      )}
      {message && <Dialog onClose={() => setMessage(false)} />}
    </div>
  );
}

afterEach(cleanup);

describe('useModalFocus', () => {
  it('remembers the focus from before the change that opened the dialog, though that change removed its control', async () => {
    render(<Page />);
    const item = screen.getByRole('button', { name: 'Edytuj' });
    item.focus();
    await act(async () => fireEvent.click(item));
    expect(document.activeElement).toBe(screen.getByRole('button', { name: 'Anuluj' }));
    await act(async () => fireEvent.click(screen.getByRole('button', { name: 'Anuluj' })));
    expect(document.activeElement).toBe(screen.getByRole('textbox', { name: 'Opis' }));
  });

  it('gives the focus back to the row when a message replaces the dialog that row opened', async () => {
    render(<SavePage />);
    const row = screen.getByRole('button', { name: 'Edytuj wpis' });
    row.focus();
    await act(async () => fireEvent.click(row));
    const nav = document.querySelector('nav')!;
    expect(nav.hasAttribute('inert')).toBe(true);
    // The page stays inert and the row is not visited on the way from the dialog to the message.
    const visits: string[] = [];
    row.addEventListener('focus', () => visits.push('row'));
    const observer = new MutationObserver((records) => visits.push(...records.map(() => 'inert mark')));
    observer.observe(nav, { attributes: true, attributeFilter: ['inert'] });
    await act(async () => fireEvent.click(screen.getByRole('button', { name: 'Anuluj' })));
    visits.push(...observer.takeRecords().map(() => 'inert mark'));
    observer.disconnect();
    expect(visits).toEqual([]);
    // The message holds the focus, then hands it back to the row, not to the first control of the page.
    expect(document.activeElement).toBe(screen.getByRole('button', { name: 'Anuluj' }));
    await act(async () => fireEvent.click(screen.getByRole('button', { name: 'Anuluj' })));
    expect(document.activeElement).toBe(row);
    expect(nav.hasAttribute('inert')).toBe(false);
  });

});
