import { act, fireEvent, render, screen } from '@testing-library/react';
import { useEffect } from 'react';
import { describe, expect, it } from 'vitest';
import { AboutDialog } from './AboutDialog';
import { closeAboutDialogOnOutsidePress } from './startup';
import { useAboutDialog } from './useAboutDialog';

function Host() {
  const about = useAboutDialog();
  const { open, close, cardRef, show } = about;
  useEffect(() => closeAboutDialogOnOutsidePress({ open, close, cardRef }), [open, close, cardRef]);
  useEffect(() => show(), [show]);
  return (
    <>
      <button type="button">poza</button>
      <AboutDialog open={open} onClose={close} cardRef={cardRef} logoUrl="/logo.png" />
    </>
  );
}

describe('AboutDialog', () => {
  it('shows the version, stays open on Escape and a press inside, closes on a press outside', () => {
    render(<Host />);
    expect(screen.getByText('Wersja 1.6.7')).toBeTruthy();
    expect(screen.getByAltText('Logo Kestavo')).toBeTruthy();
    // Labelled by its heading.
    expect(screen.getByRole('dialog', { name: 'Kestavo' }).getAttribute('aria-modal')).toBe('true');
    expect(screen.getByRole('heading', { name: 'Kestavo' })).toBeTruthy();
    fireEvent.keyDown(document, { key: 'Escape' });
    act(() => void fireEvent.pointerDown(screen.getByText('Kestavo')));
    expect(screen.queryByRole('dialog')).not.toBeNull();
    act(() => void fireEvent.pointerDown(screen.getByText('poza')));
    expect(screen.queryByRole('dialog')).toBeNull();
  });

  it('"Zamknij" closes it', () => {
    render(<Host />);
    fireEvent.click(screen.getByText('Zamknij'));
    expect(screen.queryByRole('dialog')).toBeNull();
  });
});
