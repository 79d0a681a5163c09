-- Into an IF statement.
DECLARE
  ok BOOLEAN := TRUE;
BEGIN
  GOTO inside;
  IF ok THEN
    <<inside>>
    NULL;
  END IF;
END;
/
-- From one IF branch into another.
DECLARE
  ok BOOLEAN := TRUE;
BEGIN
  IF ok THEN
    GOTO other_branch;
  ELSE
    <<other_branch>>
    NULL;
  END IF;
END;
/
-- Into a LOOP and into a sub-block.
BEGIN
  GOTO in_loop;
  GOTO in_block;
  LOOP
    <<in_loop>>
    EXIT;
  END LOOP;
  BEGIN
    <<in_block>>
    NULL;
  END;
END;
/
-- From a handler back into its own block.
BEGIN
  <<first_step>>
  NULL;
  RAISE NO_DATA_FOUND;
EXCEPTION
  WHEN NO_DATA_FOUND THEN
    GOTO first_step;
END;
/
-- Out of a subprogram, and to a label that does not exist.
DECLARE
  PROCEDURE p IS
  BEGIN
    GOTO outside;
  END;
BEGIN
  <<outside>>
  GOTO nowhere;
END;
/
