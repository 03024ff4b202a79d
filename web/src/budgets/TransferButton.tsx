import { ArrowLeftRight } from 'lucide-react';

/** The entry form's way into the transfer dialog; drawn only while there is a budget to send to. */
export function TransferButton({ accountCount, onClick }: { accountCount: number; onClick: () => void }) {
  if (accountCount < 2) return null;
  return (
    <button type="button" className="btn btn-ghost transfer-button inline-flex items-center gap-2" onClick={onClick}>
      <ArrowLeftRight size={16} aria-hidden="true" /> Przelej między budżetami
    </button>
  );
}

export default TransferButton;
