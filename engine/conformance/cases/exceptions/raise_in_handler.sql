-- An exception raised in a handler goes to the enclosing block, not to sibling handlers.
DECLARE
  e1 EXCEPTION;
  e2 EXCEPTION;
BEGIN
  BEGIN
    RAISE e1;
  EXCEPTION
    WHEN e1 THEN
      DBMS_OUTPUT.PUT_LINE('inner handler for e1 raises e2');
      RAISE e2;
    WHEN e2 THEN
      DBMS_OUTPUT.PUT_LINE('wrong: sibling handler');
  END;
  DBMS_OUTPUT.PUT_LINE('not reached');
EXCEPTION
  WHEN e2 THEN
    DBMS_OUTPUT.PUT_LINE('outer handler got e2');
END;
/
