-- Every error is reported, in the order found; nothing of the block runs.
DECLARE
  v NUMBR;
  ok NUMBER := 1;
BEGIN
  DBMS_OUTPUT.PUT_LINE('never printed');
  ok := undefined_a;
  ok := ok + 1;
  undefined_b;
END;
/
