-- An error while elaborating declarations is not seen by the same block's handlers.
BEGIN
  DECLARE
    v VARCHAR2(3) := 'abcdef';
  BEGIN
    DBMS_OUTPUT.PUT_LINE('not reached');
  EXCEPTION
    WHEN VALUE_ERROR THEN
      DBMS_OUTPUT.PUT_LINE('wrong: own handler');
  END;
EXCEPTION
  WHEN VALUE_ERROR THEN
    DBMS_OUTPUT.PUT_LINE('enclosing handler: ' || SQLERRM);
END;
/
